// The hotkeys through a desktop portal that stands for the compositor on the
// test's own bus and X server: the player presses keys, the portal reports
// them. Where the portal refuses, the keys move to the X grabs.
#include "os/global_hotkeys.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <ostream>

// Readable failures for the texts compared.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {
bool press(const QString& keys)
{
    return QProcess::execute("xdotool", {"key", "--clearmodifiers", keys}) == 0;
}

// Presses `keys`, then the marker key, and waits for the marker's hotkey:
// X delivers in order, so whatever `keys` did has arrived by then. (Checks
// of an empty result use isEmpty: comparing two empty QList<int> hands
// memcmp a null pointer, which the sanitizer build stops on.)
QList<int> idsAfterPressing(QSignalSpy& spy, const QString& keys, const QString& marker,
                            int markerId)
{
    spy.clear();
    if (!press(keys) || !press(marker))
        return {-1};
    for (int waits = 0; waits < 50; ++waits) {
        QList<int> ids;
        for (const auto& args : spy)
            ids << args.at(0).toInt();
        if (ids.contains(markerId)) {
            ids.removeOne(markerId);
            return ids;
        }
        spy.wait(200);
    }
    return {-1};
}

class FakePortal
{
public:
    explicit FakePortal(const QStringList& options)
    {
        m_process.setProgram(QStringLiteral(FAKE_PORTAL));
        m_process.setArguments(options + QStringList{"--log", log()});
        m_process.start();
        m_ready = m_process.waitForReadyRead(10000) &&
                  m_process.readAllStandardOutput().startsWith("ready");
    }
    ~FakePortal()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    bool isReady() const { return m_ready; }
    QString log() const { return m_dir.filePath(QStringLiteral("calls")); }
    QStringList calls() const
    {
        QFile file(log());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    bool m_ready = false;
};

struct PortalRun
{
    GlobalHotkeys hotkeys{true, QDBusConnection::sessionBus()};
    QSignalSpy pressed{&hotkeys, &GlobalHotkeys::activated};
    QSignalSpy ready{&hotkeys, &GlobalHotkeys::portalReady};
    QSignalSpy chosen{&hotkeys, &GlobalHotkeys::pathChosen};

    PortalRun()
    {
        hotkeys.nameHotkey(4, QStringLiteral("screenshots"), QStringLiteral("截图"));
        hotkeys.nameHotkey(2, QStringLiteral("screentoggle"), QStringLiteral("隐藏/显示"));
    }
    bool waitForPath() { return chosen.size() > 0 || chosen.wait(15000); }
    bool waitForReady() { return ready.size() > 0 || ready.wait(15000); }
};
} // namespace

TEST(PortalHotkeys, KdeKeysArriveForOurSessionOnlyAndFollowARebind)
{
    // KDE 5.27: bound from CreateSession; a stale session holds F9.
    FakePortal portal({"--kde", "--stale-key", "F9"});
    ASSERT_TRUE(portal.isReady());
    PortalRun run;
    run.hotkeys.registerHotkey(4, 6, 'A'); // Ctrl+Shift+A
    run.hotkeys.registerHotkey(2, 0, 121); // F10
    ASSERT_TRUE(run.waitForPath());
    EXPECT_EQ(run.hotkeys.path(), HotkeyPath::Portal);
    ASSERT_TRUE(run.waitForReady()) << portal.calls().join(u'\n').toStdString();
    // One session with both keys; no BindShortcuts, which opens KDE's settings.
    EXPECT_EQ(
        portal.calls(),
        (QStringList{"CreateSession screentoggle=F10 screenshots=CTRL+SHIFT+a", "ListShortcuts"}));

    EXPECT_EQ(idsAfterPressing(run.pressed, "F10", "ctrl+shift+a", 4), QList<int>{2});
    // The stale session's Activated is not ours.
    EXPECT_TRUE(idsAfterPressing(run.pressed, "F9", "ctrl+shift+a", 4).isEmpty());

    // The settings window changed the boss key to F8.
    run.ready.clear();
    run.hotkeys.registerHotkey(2, 0, 119);
    ASSERT_TRUE(run.waitForReady());
    const QStringList calls = portal.calls();
    ASSERT_GE(calls.size(), 4);
    EXPECT_TRUE(calls[2].startsWith("Close /org/freedesktop/portal/desktop/session/"));
    EXPECT_EQ(calls[3], "CreateSession screentoggle=F8 screenshots=CTRL+SHIFT+a");
    EXPECT_TRUE(idsAfterPressing(run.pressed, "F10", "ctrl+shift+a", 4).isEmpty());
    EXPECT_EQ(idsAfterPressing(run.pressed, "F8", "ctrl+shift+a", 4), QList<int>{2});
}

TEST(PortalHotkeys, APortalThatBindsOnlyOnRequestIsAskedToBind)
{
    FakePortal portal({});
    ASSERT_TRUE(portal.isReady());
    PortalRun run;
    run.hotkeys.registerHotkey(4, 6, 'A');
    run.hotkeys.registerHotkey(2, 0, 121);
    ASSERT_TRUE(run.waitForReady()) << portal.calls().join(u'\n').toStdString();
    EXPECT_EQ(portal.calls().last(), "BindShortcuts screentoggle=F10 screenshots=CTRL+SHIFT+a");
    EXPECT_EQ(idsAfterPressing(run.pressed, "F10", "ctrl+shift+a", 4), QList<int>{2});
}

TEST(PortalHotkeys, WhereThePortalRefusesOrIsMissingTheXGrabsTakeTheKeys)
{
    struct Case
    {
        const char* what;
        QStringList options;
        bool waylandSession;
    };
    const Case cases[] = {
        {"the player cancelled the bind", {"--bind-response", "1"}, true},
        {"the bind failed", {"--bind-response", "2"}, true},
        {"the session failed", {"--create-response", "2"}, true},
        {"no GlobalShortcuts interface", {"--version", "0"}, true},
        {"an X11 session never asks the portal", {}, false},
    };
    for (const Case& c : cases) {
        FakePortal portal(c.options);
        ASSERT_TRUE(portal.isReady()) << c.what;
        GlobalHotkeys hotkeys(c.waylandSession, QDBusConnection::sessionBus());
        QSignalSpy pressed(&hotkeys, &GlobalHotkeys::activated);
        QSignalSpy chosen(&hotkeys, &GlobalHotkeys::pathChosen);
        hotkeys.registerHotkey(4, 6, 'A');
        hotkeys.registerHotkey(2, 0, 121);
        // Waits for the X grabs, after the portal where it was asked.
        for (int waits = 0; waits < 3 && hotkeys.path() != HotkeyPath::XGrabs; ++waits)
            chosen.wait(15000);
        ASSERT_EQ(hotkeys.path(), HotkeyPath::XGrabs) << c.what;
        EXPECT_EQ(idsAfterPressing(pressed, "F10", "ctrl+shift+a", 4), QList<int>{2}) << c.what;
        if (c.options == QStringList{"--version", "0"} || !c.waylandSession) {
            EXPECT_EQ(portal.calls(), QStringList{}) << c.what;
        }
    }
}
