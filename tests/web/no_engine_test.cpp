// A site in a process where pages cannot be shown (no widget application):
// it has no page, every operation fails as a failure, and the script bridge
// answers as for a missing page.
#include "web/page_form.h"
#include "web/page_script_calls.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

TEST(SiteWithoutEngine, OperationsFailWithoutTouchingTheWindow)
{
    if (BrowserSite::engineAvailable())
        GTEST_SKIP() << "run with a widget application; this case needs a process without one";
    PageForm form(PageFormKind::Login);
    EXPECT_EQ(form.page(), nullptr);
    EXPECT_EQ(form.view(), nullptr);
    EXPECT_TRUE(form.scriptWindow().isNull());
    EXPECT_FALSE(form.activateInPlace());
    EXPECT_FALSE(form.navigate(QStringLiteral("http://127.0.0.1:1/login")));
    EXPECT_EQ(form.url(), QStringLiteral("http://127.0.0.1:1/login"));
    EXPECT_FALSE(form.open(QStringLiteral("http://127.0.0.1:1/login")));
}

TEST(SiteWithoutEngine, TheBridgeAnswersAsForAMissingPage)
{
    const ScriptObject window; // what a site without a page gives
    QString value = QStringLiteral("unset");
    getElementValue(window.property(QStringLiteral("document")), QStringLiteral("code"),
                    [&](const QString& v) { value = v; });
    EXPECT_EQ(value, QString());

    int called = -1;
    callSetControlValue(window, QStringLiteral("set_control_value"), QStringLiteral("code"),
                        QStringLiteral("x"), [&](bool ok) { called = ok; });
    EXPECT_EQ(called, 0);

    ScriptStatus put = ScriptStatus::Unavailable;
    putOnClick(ScriptObject(), std::make_shared<JsFunction>([](const PageValues&) {}),
               [&](const ScriptResult& result) { put = result.status; });
    EXPECT_EQ(put, ScriptStatus::Ok); // a null element takes nothing and reports success

    int attached = -1;
    attachClickHandler(window, QStringLiteral("doSubmitBtn"),
                       std::make_shared<JsFunction>([](const PageValues&) {}),
                       [&](bool ok) { attached = ok; });
    EXPECT_EQ(attached, 0);
}

TEST(PageFormShowRect, EveryShowRectangleLiesInsideItsWindow)
{
    struct Case
    {
        PageFormKind form;
        QSize window;
        QRect expected;
    };
    const Case cases[] = {
        {PageFormKind::Login, {640, 414}, QRect(16, 18, 619, 380)},
        {PageFormKind::Server, {430, 414}, QRect(5, 18, 419, 388)},
        {PageFormKind::Setting, {429, 421}, QRect(5, 30, 418, 384)},
        {PageFormKind::Tips, {278, 262}, QRect(6, 31, 267, 226)},
        {PageFormKind::Uninst, {530, 422}, QRect(0, 0, 530, 422)},
    };
    for (const Case& c : cases) {
        const QRect client(QPoint(0, 0), c.window);
        const QRect shown = pageFormShowRect(c.form, client);
        EXPECT_EQ(shown, c.expected);
        EXPECT_TRUE(client.contains(shown));
        // Offsets are from the client area's corner, wherever that is.
        EXPECT_EQ(pageFormShowRect(c.form, client.translated(7, 9)), c.expected.translated(7, 9));
    }
}
