// On a real Wayland desktop: a headless KWin session with XWayland and KDE's
// desktop portal (tests/support/kwin/with-kwin). The game window runs
// through XWayland as the launcher chooses; another program's native
// Wayland window has the focus; the player presses the boss key on a
// keyboard the compositor sees.
#include "game_test_support.h"
#include "loopback_server.h"

#include "core/settings_store.h"
#include "game/game_window.h"

#include <QDir>
#include <QProcess>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {
// Linux input code of F10.
constexpr int kF10 = 68;

// A program of the rig that says `word` on its standard output.
bool startAndWaitFor(QProcess& process, const QString& program, const QByteArray& word)
{
    process.setProgram(program);
    process.start();
    return waitFor([&] { return process.readAllStandardOutput().contains(word); }, 20000);
}

// Messages of the hotkeys' category, to wait until the portal holds the keys.
bool g_portalBound = false;
QtMessageHandler g_previousHandler = nullptr;
void watchMessages(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (text.contains(QStringLiteral("bound through the desktop portal")))
        g_portalBound = true;
    g_previousHandler(type, context, text);
}

class Keyboard
{
public:
    Keyboard() { m_ready = startAndWaitFor(m_process, QStringLiteral(FAKE_KEYBOARD), "ready"); }
    ~Keyboard()
    {
        m_process.closeWriteChannel();
        m_process.waitForFinished(5000);
    }
    bool isReady() const { return m_ready; }
    // Taps the key and waits until the compositor has taken it.
    bool tap(int code)
    {
        m_process.write(QStringLiteral("key %1\n").arg(code).toLatin1());
        return waitFor([&] { return m_process.readAllStandardOutput().contains("ok"); }, 10000);
    }

private:
    QProcess m_process;
    bool m_ready = false;
};
} // namespace

TEST(KwinBossKey, HidesAndShowsTheGameWhileANativeWindowHasTheFocus)
{
    ASSERT_FALSE(qgetenv("WAYLAND_DISPLAY").isEmpty())
        << "run through tests/support/kwin/with-kwin";
    g_previousHandler = qInstallMessageHandler(watchMessages);
    LoopbackServer server;
    ASSERT_TRUE(server.isRunning());
    const QString game = QStringLiteral("/play_gamecode/kt/clientsid/kt12/");
    server.page(game, QStringLiteral("<html><body>game</body></html>"));
    const QByteArray host = server.url(QString()).toUtf8();
    for (const char* name : {"KESTRANE_HOST_MAIN_WEB", "KESTRANE_HOST_ACCOUNT",
                             "KESTRANE_HOST_STATISTICS", "KESTRANE_HOST_GAME_WEB"})
        qputenv(name, host);
    QDir().mkpath(getUserDataDir() + QStringLiteral("res"));
    writeSetting(QStringLiteral("Setting"), QStringLiteral("screenshots"),
                 QStringLiteral("Ctrl+Shift+A"));
    writeSetting(QStringLiteral("Setting"), QStringLiteral("screentoggle"), QStringLiteral("F10"));
    writeSetting(QStringLiteral("Setting"), QStringLiteral("fullscreen"), QStringLiteral("F11"));

    Keyboard keyboard;
    ASSERT_TRUE(keyboard.isReady());
    GameWindow window(GameWindow::Services{});
    window.start(GameEntry{server.url(game), QStringLiteral("player-7"), QStringLiteral("345"),
                           QStringLiteral("128.50")});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 30000));
    ASSERT_TRUE(waitFor([] { return g_portalBound; }, 30000)) << "the portal never bound the keys";

    QProcess native;
    ASSERT_TRUE(startAndWaitFor(native, QStringLiteral(NATIVE_WINDOW), "focused"));
    ASSERT_TRUE(window.isVisible());

    ASSERT_TRUE(keyboard.tap(kF10));
    EXPECT_TRUE(waitFor([&] { return !window.isVisible(); }, 10000)) << "the boss key did not hide";
    ASSERT_TRUE(keyboard.tap(kF10));
    EXPECT_TRUE(waitFor([&] { return window.isVisible(); }, 10000)) << "the boss key did not show";

    native.kill();
    native.waitForFinished(5000);
    qInstallMessageHandler(g_previousHandler);
}
