// The settings window with the demo platform's own settings page, as a
// player runs it against the demo platform: the page fits the window's view
// whatever it shows (no scroll bar, no line cut at the bottom).
#include "demo_platform_harness.h"
#include "game_test_support.h"
#include "temp_home.h"

#include "core/settings_store.h"
#include "settings/settings_page_form.h"
#include "settings/settings_window.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QUrl>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <memory>

namespace {

class SettingsDemoPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_platform.isRunning()) << m_platform.errorString();
        qputenv("KESTRANE_HOST_MAIN_WEB", m_platform.baseUrl().toUtf8());
        // A player's settings file, as the launcher's first run leaves it.
        QDir().mkpath(getUserDataDir() + QStringLiteral("res"));
        for (const auto& [key, value] : {std::pair{"screenshots", "Ctrl+Shift+A"},
                                         {"screentoggle", "F10"},
                                         {"fullscreen", "F11"}})
            writeSetting(QStringLiteral("Setting"), QString::fromLatin1(key),
                         QString::fromLatin1(value));
        m_window = std::make_unique<SettingsWindow>(m_target);
        m_window->open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        // The last of the stored values has reached the page.
        ASSERT_TRUE(waitFor([&] {
            return runScript(page(), QStringLiteral("document.getElementById('fullscreen').value"))
                       .toString() == QStringLiteral("F11");
        }));
    }

    QWebEnginePage* page() const { return m_window->form()->view()->page(); }

    // The player clicks the middle of the first element matching `selector`.
    void click(const QString& selector)
    {
        const QJsonObject box =
            QJsonDocument::fromJson(
                runScript(page(), QStringLiteral("JSON.stringify(document.querySelector(%1)"
                                                 ".getBoundingClientRect())")
                                      .arg(QString::fromUtf8(QJsonDocument(QJsonArray{selector})
                                                                 .toJson(QJsonDocument::Compact))
                                               .mid(1)
                                               .chopped(1)))
                    .toString()
                    .toUtf8())
                .object();
        const QPoint middle(int(box.value(QStringLiteral("x")).toDouble() +
                                box.value(QStringLiteral("width")).toDouble() / 2),
                            int(box.value(QStringLiteral("y")).toDouble() +
                                box.value(QStringLiteral("height")).toDouble() / 2));
        const QPoint at = m_window->form()->view()->mapToGlobal(middle);
        ASSERT_TRUE(
            xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                     QStringLiteral("click"), QStringLiteral("1")}));
    }

    // What of the page lies beyond the view, as "<width>x<height>" past its
    // edges; "0x0" when the page fits.
    QString overflow() const
    {
        return runScript(page(),
                         QStringLiteral("(() => { const page = document.scrollingElement;"
                                        " return Math.max(0, page.scrollWidth - innerWidth) + 'x' +"
                                        " Math.max(0, page.scrollHeight - innerHeight); })()"))
            .toString();
    }

    TempHome m_home;
    DemoPlatform m_platform;
    CaptureTarget m_target = CaptureTarget::None;
    std::unique_ptr<SettingsWindow> m_window;
};

} // namespace

TEST_F(SettingsDemoPageTest, ThePageFitsTheViewWhateverItShows)
{
    EXPECT_EQ(overflow().toStdString(), "0x0") << "with the stored values";

    // A hotkey field chosen: the hint says which, at its longest.
    click(QStringLiteral("#screentoggle"));
    ASSERT_TRUE(waitFor([&] {
        return runScript(page(),
                         QStringLiteral("document.getElementById('captureHint').textContent"))
            .toString()
            .contains(QStringLiteral("老板键"));
    }));
    EXPECT_EQ(overflow().toStdString(), "0x0") << "with a hotkey field chosen";

    // The list of every value received, opened.
    click(QStringLiteral("#receivedBox summary"));
    ASSERT_TRUE(waitFor([&] {
        return runScript(page(), QStringLiteral("document.getElementById('receivedBox').open"))
            .toBool();
    }));
    EXPECT_EQ(overflow().toStdString(), "0x0") << "with the received values listed";
}
