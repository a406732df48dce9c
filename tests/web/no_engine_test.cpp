// A site in a process where pages cannot be shown (no widget application):
// it has no page, every operation fails as a failure, and the script bridge
// answers as for a missing page.
#include "web/script_bridge.h"
#include "web/web_form_base.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

TEST(SiteWithoutEngine, OperationsFailWithoutTouchingTheWindow)
{
    if (CWebBrowserBase::EngineAvailable())
        GTEST_SKIP() << "run with a widget application; this case needs a process without one";
    WebFormBase form(WebFormKind::Login);
    EXPECT_EQ(form.GetWebBrowser(), nullptr);
    EXPECT_EQ(form.GetView(), nullptr);
    EXPECT_TRUE(form.GetScriptWindow().IsNull());
    EXPECT_FALSE(form.ActivateInPlace());
    EXPECT_FALSE(form.Navigate(QStringLiteral("http://127.0.0.1:1/login")));
    EXPECT_EQ(form.GetUrl(), QStringLiteral("http://127.0.0.1:1/login"));
    EXPECT_FALSE(form.Open(QStringLiteral("http://127.0.0.1:1/login")));
}

TEST(SiteWithoutEngine, TheBridgeAnswersAsForAMissingPage)
{
    const ScriptObject window; // what a site without a page gives
    QString value = QStringLiteral("unset");
    GetElementValue(window.Property(QStringLiteral("document")), QStringLiteral("code"),
                    [&](const QString& v) { value = v; });
    EXPECT_EQ(value, QString());

    int called = -1;
    CallSetControlValue(window, QStringLiteral("set_control_value"), QStringLiteral("code"), QStringLiteral("x"),
                        [&](bool ok) { called = ok; });
    EXPECT_EQ(called, 0);

    ScriptStatus put = ScriptStatus::Unavailable;
    PutOnClick(ScriptObject(), std::make_shared<JsFunction>([](const PageValues&) {}),
               [&](const ScriptResult& result) { put = result.status; });
    EXPECT_EQ(put, ScriptStatus::Ok); // a null element takes nothing and reports success

    int attached = -1;
    AttachClickHandler(window, QStringLiteral("doSubmitBtn"), std::make_shared<JsFunction>([](const PageValues&) {}),
                       [&](bool ok) { attached = ok; });
    EXPECT_EQ(attached, 0);
}

TEST(WebFormShowRect, EveryShowRectangleLiesInsideItsWindow)
{
    struct Case
    {
        WebFormKind form;
        QSize window;
        QRect expected;
    };
    const Case cases[] = {
        {WebFormKind::Login, {640, 414}, QRect(16, 18, 619, 380)},
        {WebFormKind::Server, {430, 414}, QRect(5, 18, 419, 388)},
        {WebFormKind::Setting, {429, 421}, QRect(5, 30, 418, 384)},
        {WebFormKind::Tips, {278, 262}, QRect(6, 31, 267, 226)},
        {WebFormKind::Uninst, {530, 422}, QRect(0, 0, 530, 422)},
    };
    for (const Case& c : cases) {
        const QRect client(QPoint(0, 0), c.window);
        const QRect shown = WebFormShowRect(c.form, client);
        EXPECT_EQ(shown, c.expected);
        EXPECT_TRUE(client.contains(shown));
        // Offsets are from the client area's corner, wherever that is.
        EXPECT_EQ(WebFormShowRect(c.form, client.translated(7, 9)), c.expected.translated(7, 9));
    }
}
