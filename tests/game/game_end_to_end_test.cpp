// The whole launcher against the demo platform under Xvfb, driven as a
// player drives it: a demo player logs in by keyboard, plays, refreshes,
// changes the server, hides and shows the game with the boss key, goes full
// screen, recharges through the system browser and quits from the tray menu
// into the update process. What counts is what only the real program shows:
// the login handing over to the game page, the shipped hotkeys, the
// platform's records, the browser and update processes it starts, and the
// update log. The window's own rules are tested in game_window_test.
#include "game_test_support.h"
#include "status_notifier_host.h"

#include "demo_platform_harness.h"
#include "launcher_run.h"
#include "private_keyring.h"
#include "private_sound_server.h"
#include "temp_home.h"
#include "window_map_recorder.h"

#include "core/settings_store.h"
#include "core/update_log.h"
#include "os/global_hotkeys.h"
#include "settings/hotkey_text_codec.h"

#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

const QString kGameLine = QStringLiteral("kestrane.game: ");

// The launcher's own account of the game window, one line each.
QStringList gameLines(const LauncherRun& run)
{
    QStringList lines;
    for (const QString& line : run.errorOutput().split(u'\n'))
        if (line.startsWith(kGameLine))
            lines.append(line.mid(kGameLine.size()));
    return lines;
}

// Waits until the launcher has told of the game window's line starting
// with `start`, `times` times in all.
bool waitForGameLine(LauncherRun& run, const QString& start, int times = 1,
                     int timeoutMs = kPageTimeoutMs)
{
    const QString once =
        QStringLiteral("^kestrane\\.game: %1.*$[\\s\\S]*?").arg(QRegularExpression::escape(start));
    const QRegularExpression pattern(QStringLiteral("(?:%1){%2}").arg(once).arg(times),
                                     QRegularExpression::MultilineOption);
    return run.waitFor(pattern, true, timeoutMs);
}

// Presses the full-screen hotkey F11 until the launcher has told of
// `layout` `times` times in all. The launcher takes the keyboard focus a
// moment after the X server hands it over, and until then it rightly
// ignores the key; every press is told of, and a press it acts on is told
// of together with the new layout.
bool pressFullScreenKeyUntil(LauncherRun& run, const QString& layout, int times)
{
    const QString pressed = QStringLiteral("hotkey pressed: 3");
    for (int press = 1; press <= 10; ++press) {
        const int before = gameLines(run).count(pressed);
        xdotool({QStringLiteral("key"), QStringLiteral("F11")});
        if (!waitForGameLine(run, pressed, before + 1))
            return false;
        if (waitForGameLine(run, layout, times, 2000))
            return true;
    }
    return false;
}

// The X windows of the launcher that are visible now.
QStringList visibleLauncherWindows()
{
    QString ids;
    xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
             LauncherRun::windowTitle()},
            &ids);
    return ids.split(u'\n', Qt::SkipEmptyParts);
}

// The colour of one pixel of the screen.
QColor screenPixel(const QPoint& at)
{
    QProcess grab;
    grab.start(QStringLiteral("import"),
               {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-crop"),
                QStringLiteral("1x1+%1+%2").arg(at.x()).arg(at.y()), QStringLiteral("txt:-")});
    grab.waitForFinished(10000);
    static const QRegularExpression hex(QStringLiteral("#([0-9A-Fa-f]{6})"));
    const QRegularExpressionMatch match =
        hex.match(QString::fromUtf8(grab.readAllStandardOutput()));
    return match.hasMatch() ? QColor(u'#' + match.captured(1)) : QColor();
}

// The texts of the update log, without their dates and module tags.
QStringList updateLogTexts()
{
    QFile log(updateLogPath());
    if (!log.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = log.readAll();
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    QStringList texts;
    // "date time : \tUpdateModule\t<text>"
    for (const QString& line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        texts.append(line.section(u'\t', 2));
    return texts;
}

int pingsOf(const DemoPlatform& platform, int code)
{
    int count = 0;
    for (const QJsonValue& record : platform.records(QStringLiteral("statistics")))
        count += record.toObject().value(QStringLiteral("code")).toInt() == code ? 1 : 0;
    return count;
}

bool waitForPing(const DemoPlatform& platform, int code)
{
    return !platform
                .waitForRecord(QStringLiteral("statistics"),
                               [code](const QJsonObject& record) {
                                   return record.value(QStringLiteral("code")).toInt() == code;
                               })
                .isEmpty();
}

// What the game page of `server` found of the launcher and the player, as
// it reported it to the platform; empty when it never did.
QJsonObject gamePageReport(const DemoPlatform& platform, const QString& server)
{
    return platform.waitForRecord(QStringLiteral("external"), [&](const QJsonObject& record) {
        return record.value(QStringLiteral("server")).toString() == server;
    });
}

QString records(const DemoPlatform& platform, const QString& kind)
{
    return QString::fromUtf8(QJsonDocument(platform.records(kind)).toJson(QJsonDocument::Compact));
}

// The visible windows of process `pid`, where they are on the screen.
QList<QRect> visibleWindowsOf(qint64 pid)
{
    QString ids;
    xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
             QString::number(pid)},
            &ids);
    QList<QRect> windows;
    for (const QString& id : ids.split(u'\n', Qt::SkipEmptyParts))
        windows.append(xWindowGeometry(id));
    return windows;
}

bool pointerTo(const QPoint& at)
{
    return xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()),
                    QString::number(at.y())});
}

// Title band places of the game window `width` pixels wide (the middle of
// each button).
QPoint refreshButton(int width)
{
    return {width - 380 + 29, 15};
}
QPoint rechargeButton(int width)
{
    return {width - 264 + 29, 15};
}
const QPoint kSelectServerButton{250 + 21, 5 + 9};
QPoint moreButton(int width)
{
    return {width - 206 + 29, 15};
}
// The more-functions popup's buttons, in the game window: the popup hangs
// from the more button's centre minus 53, 28 pixels down.
QPoint popupButton(int width, int middleY)
{
    return {width - 206 + 29 - 53 + 41, 28 + middleY};
}
constexpr int kPopupOfficialSite = 13, kPopupScreenshot = 37, kPopupCleanCache = 61,
              kPopupSettings = 84;
// Places on the demo settings page, in the settings window: the page sits
// at (5, 30); the checkboxes, the screenshot field, save and cancel.
const QPoint kSettingsAutoStart{36, 110};
const QPoint kSettingsAutoLogin{36, 133};
const QPoint kSettingsSoundOff{36, 157};
const QPoint kSettingsScreenshotField{236, 230};
const QPoint kSettingsSave{304, 385};
const QPoint kSettingsCancel{370, 385};
// The middle of the demo server list's link to server 7, in the server window.
const QPoint kServer7OnServerList{300, 142};

class GameEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_platform.isRunning()) << m_platform.errorString().toStdString();
        ASSERT_TRUE(m_tray.isRunning());
        ASSERT_TRUE(startPrivateKeyring());
        // The system browser is a recording stand-in, first on the PATH.
        const QString bin = QDir::homePath() + QStringLiteral("/bin");
        ASSERT_TRUE(QDir().mkpath(bin));
        ASSERT_TRUE(QFile::link(QStringLiteral(START_RECORDER), bin + QStringLiteral("/xdg-open")));
        m_browserRuns = QDir::homePath() + QStringLiteral("/browser-runs.txt");
        m_environment.insert(QStringLiteral("PATH"),
                             bin + u':' + m_environment.value(QStringLiteral("PATH")));
        m_environment.insert(QStringLiteral("KESTRANE_RECORDER_OUT"), m_browserRuns);
    }

    QString browserRuns() const { return QString::fromUtf8(readAll(m_browserRuns)); }

    // The last played server's game page.
    QString game12() const
    {
        return m_platform.url(QStringLiteral("/play_gamecode/kt/clientsid/kt12/"));
    }

    // The demo player types the login into the login window as it shows; the
    // game window then completes the last played server's page.
    void logInToServer12(LauncherRun& run)
    {
        ASSERT_TRUE(run.findWindow(QSize(640, 414)));
        ASSERT_TRUE(run.waitFor(QRegularExpression(QStringLiteral("login page filled")), true))
            << run.errorOutput().toStdString();
        typeLogin(run, QStringLiteral("kestrane"), QStringLiteral("kt123456"));
        ASSERT_TRUE(waitForGameLine(run, QStringLiteral("document complete: ") + game12(), 1,
                                    LauncherRun::kLoginTimeoutMs))
            << run.errorOutput().toStdString();
    }

    DemoPlatform m_platform;
    StatusNotifierHost m_tray;
    QProcessEnvironment m_environment = QProcessEnvironment::systemEnvironment();
    QString m_browserRuns;
};

} // namespace

TEST_F(GameEndToEnd, ADemoPlayerLogsInPlaysAndQuitsIntoTheUpdate)
{
    LauncherRun run(QStringLiteral(KESTRANE_EXECUTABLE), m_platform, m_environment);
    ASSERT_TRUE(run.started());

    // The login, by keyboard. The game window takes the work area with the
    // last played server's page; the page has the login's session and shows
    // the player.
    WindowMapRecorder shownAndHidden;
    ASSERT_TRUE(shownAndHidden.isRecording());
    ASSERT_NO_FATAL_FAILURE(logInToServer12(run));
    const QString loginWindow = run.windowId(); // the window last found: the login window
    EXPECT_TRUE(gameLines(run).contains(QStringLiteral("server number: 12")));
    const QJsonObject external = gamePageReport(m_platform, QStringLiteral("kt12"));
    EXPECT_EQ(external.value(QStringLiteral("account")).toString(), QStringLiteral("kestrane"));
    EXPECT_EQ(external.value(QStringLiteral("is_user_login_client")).toString(),
              QStringLiteral("true"));
    EXPECT_EQ(external.value(QStringLiteral("version")).toString(), QStringLiteral("1"));
    const QSize workArea = QGuiApplication::primaryScreen()->availableGeometry().size();
    ASSERT_TRUE(run.findWindow(workArea));
    const int width = run.windowGeometry().width();
    // The game window was on screen before the login window went: never a
    // moment without a launcher window.
    const QList<WindowMapRecorder::Change> changes = shownAndHidden.changes();
    const auto at = [&](bool mapped, const QString& window) {
        for (qsizetype i = 0; i < changes.size(); ++i)
            if (changes[i].mapped == mapped && changes[i].window == window)
                return i;
        return qsizetype(-1);
    };
    ASSERT_GE(at(false, loginWindow), 0);
    ASSERT_GE(at(true, run.windowId()), 0);
    EXPECT_LT(at(true, run.windowId()), at(false, loginWindow));
    const QString gameWindow = run.windowId();

    // Refresh: the page loads again, and the platform hears of it once.
    run.click(refreshButton(width));
    ASSERT_TRUE(waitForGameLine(run, QStringLiteral("document complete: ") + game12(), 2));
    ASSERT_TRUE(waitForPing(m_platform, 200000));
    EXPECT_EQ(pingsOf(m_platform, 200000), 1) << records(m_platform, QStringLiteral("statistics"));

    // Another server on the platform's server list: the title follows only
    // once the new page has completed.
    run.click(kSelectServerButton);
    ASSERT_TRUE(run.findWindow(QSize(430, 414)));
    const QRect servers = run.windowGeometry();
    ASSERT_FALSE(m_platform
                     .waitForRecord(QStringLiteral("page"),
                                    [](const QJsonObject& record) {
                                        return record.value(QStringLiteral("page")).toString() ==
                                               QStringLiteral("server_list");
                                    })
                     .isEmpty());
    // The page shows once it has loaded, and is drawn a moment later: its
    // cream body (not the blank white of a page not drawn yet) covers the
    // dark background.
    ASSERT_TRUE(waitFor([&] {
        const QColor body = screenPixel(servers.topLeft() + QPoint(215, 200));
        return body.lightness() > 128 && body != QColor(Qt::white);
    }));
    // Server 7, the second of the player's servers (right of server 12).
    run.click(kServer7OnServerList);
    const QString game7 = m_platform.url(QStringLiteral("/play_gamecode/kt/clientsid/kt7/"));
    ASSERT_TRUE(waitForGameLine(run, QStringLiteral("server number: 7")))
        << run.errorOutput().toStdString();
    const QStringList lines = gameLines(run);
    const qsizetype chosen = lines.indexOf(QStringLiteral("server chosen: ") + game7);
    const qsizetype completed = lines.indexOf(QStringLiteral("document complete: ") + game7);
    ASSERT_GE(chosen, 0);
    EXPECT_LT(chosen, completed);
    EXPECT_LT(completed, lines.indexOf(QStringLiteral("server number: 7")));
    EXPECT_EQ(pingsOf(m_platform, 200006), 1);
    EXPECT_EQ(gamePageReport(m_platform, QStringLiteral("kt7"))
                  .value(QStringLiteral("account"))
                  .toString(),
              QStringLiteral("kestrane"))
        << records(m_platform, QStringLiteral("external"));

    // The shipped hotkeys. The boss key F10 hides the game and shows it again.
    const auto gameVisible = [&] { return visibleLauncherWindows().contains(gameWindow); };
    xdotool({QStringLiteral("key"), QStringLiteral("F10")});
    ASSERT_TRUE(waitFor([&] { return !gameVisible(); }, 10000));
    xdotool({QStringLiteral("key"), QStringLiteral("F10")});
    ASSERT_TRUE(waitFor(gameVisible, 10000));
    EXPECT_EQ(xWindowGeometry(gameWindow).size(), workArea);
    // F11, with the game in the foreground, enters full screen and leaves it
    // into the work area.
    ASSERT_TRUE(run.findWindow(workArea));
    ASSERT_TRUE(pressFullScreenKeyUntil(run, QStringLiteral("layout: full screen"), 1))
        << gameLines(run).join(u'\n').toStdString();
    ASSERT_TRUE(pressFullScreenKeyUntil(run, QStringLiteral("layout: work area"), 2))
        << gameLines(run).join(u'\n').toStdString();
    ASSERT_TRUE(waitForPing(m_platform, 200007));
    EXPECT_EQ(pingsOf(m_platform, 200007), 1);

    // Recharge: the system browser gets the new server's and the player's address.
    run.click(rechargeButton(width));
    const QString recharge = m_platform.url(QStringLiteral("/pay/g/kt/s/7/u/10001/"));
    ASSERT_TRUE(waitFor([&] { return !browserRuns().isEmpty(); }, 10000));
    EXPECT_EQ(browserRuns(), QStringLiteral("xdg-open\t") + recharge + u'\n');
    EXPECT_TRUE(waitForPing(m_platform, 200010));

    // The tray: a right click on the icon opens the menu 130 pixels left of
    // the pointer; its last item quits, answered Yes.
    ASSERT_TRUE(waitFor([&] { return !m_tray.items().isEmpty(); }, 10000));
    ASSERT_EQ(m_tray.items().size(), 1);
    const QPoint pointer(1000, 600);
    ASSERT_TRUE(pointerTo(pointer));
    const qsizetype windows = visibleWindowsOf(run.processId()).size();
    ASSERT_TRUE(m_tray.contextMenu(m_tray.items().first(), pointer));
    QRect menu;
    ASSERT_TRUE(waitFor(
        [&] {
            const QList<QRect> now = visibleWindowsOf(run.processId());
            for (const QRect& window : now)
                if (window.topLeft() == pointer - QPoint(130, 0))
                    menu = window;
            return now.size() > windows && !menu.isEmpty();
        },
        10000));
    ASSERT_TRUE(pointerTo(QPoint(menu.center().x(), menu.bottom() - menu.height() / 6)));
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    answerQuitQuestion(QStringLiteral("Return"));
    ASSERT_TRUE(run.waitForExit(30000));
    EXPECT_EQ(run.exitCode(), 0);
    ASSERT_TRUE(waitForPing(m_platform, 200012));
    EXPECT_EQ(pingsOf(m_platform, 200012), 1);

    // One update process ran: it asked the version service once and logged
    // its run after the separator and "Begin Update：-d".
    ASSERT_TRUE(
        waitFor([&] { return updateLogTexts().contains(QStringLiteral("Finish Update.")); }, 30000))
        << updateLogTexts().join(u'\n').toStdString();
    const QStringList log = updateLogTexts();
    ASSERT_GE(log.size(), 3);
    EXPECT_EQ(log[0], QStringLiteral("====================="));
    EXPECT_EQ(log[1], QStringLiteral("Begin Update：-d"));
    EXPECT_EQ(log.last(), QStringLiteral("====================="));
    EXPECT_EQ(log.count(QStringLiteral("Begin Update：-d")), 1);
    EXPECT_EQ(m_platform.records(QStringLiteral("version")).size(), 1);
}

TEST_F(GameEndToEnd, ThePopupReachesEveryToolAndTheSettingsWindowChangesWhatThePlayerChose)
{
    PrivateSoundServer sound;
    ASSERT_TRUE(sound.ready());
    ASSERT_TRUE(sound.setMute(false));
    m_environment.insert(QStringLiteral("PULSE_SERVER"), QString::fromLocal8Bit(sound.address()));
    LauncherRun run(QStringLiteral(KESTRANE_EXECUTABLE), m_platform, m_environment);
    ASSERT_TRUE(run.started());
    ASSERT_NO_FATAL_FAILURE(logInToServer12(run));
    const QSize workArea = QGuiApplication::primaryScreen()->availableGeometry().size();
    ASSERT_TRUE(run.findWindow(workArea));
    const int width = run.windowGeometry().width();
    const qint64 firstNewPing = m_platform.records(QStringLiteral("statistics")).size();

    // Ctrl+Shift+A is the launcher's screenshot key: no other program gets it.
    GlobalHotkeys otherProgram;
    std::uint32_t modifiers = 0, keyCode = 0;
    HotkeyTextCodec().parseHotkey(QStringLiteral("Ctrl+Shift+A"), modifiers, keyCode);
    EXPECT_FALSE(otherProgram.registerHotkey(1, modifiers, keyCode));

    // The launcher tells of the popup's every showing and hiding.
    const auto popupShownTimes = [&](int times) {
        return waitForGameLine(run, QStringLiteral("more popup shown"), times, 10000);
    };
    const auto popupHiddenTimes = [&](int times) {
        return waitForGameLine(run, QStringLiteral("more popup hidden"), times, 10000);
    };
    // A screenshot freezes the screen until the player presses Esc.
    const auto leaveScreenshot = [&](int times) {
        ASSERT_TRUE(waitFor(
            [] {
                QString focused;
                xdotool({QStringLiteral("getwindowfocus"), QStringLiteral("getwindowname")},
                        &focused);
                return focused.contains(QStringLiteral("截图"));
            },
            10000));
        ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
        ASSERT_TRUE(waitForGameLine(run, QStringLiteral("screenshot ended"), times, 10000));
    };
    int popups = 0;
    const auto openPopup = [&] {
        ASSERT_TRUE(run.findWindow(workArea));
        run.click(moreButton(width));
        ASSERT_TRUE(popupShownTimes(++popups)) << gameLines(run).join(u'\n').toStdString();
        // The player clicks what the screen shows: the popup once it is mapped.
        ASSERT_TRUE(run.findWindow(QSize(82, 96), 10000));
        ASSERT_TRUE(run.findWindow(workArea));
    };
    // Escape and a click into the game close it without any action.
    openPopup();
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    ASSERT_TRUE(popupHiddenTimes(popups));
    openPopup();
    run.click(QPoint(width / 2, 400));
    ASSERT_TRUE(popupHiddenTimes(popups));
    // Each button closes it and runs its tool.
    openPopup();
    run.click(popupButton(width, kPopupOfficialSite));
    ASSERT_TRUE(waitFor([&] { return !browserRuns().isEmpty(); }, 10000));
    EXPECT_EQ(browserRuns(),
              QStringLiteral("xdg-open\t") + m_platform.url(QStringLiteral("/")) + u'\n');
    EXPECT_TRUE(popupHiddenTimes(popups));
    openPopup();
    run.click(popupButton(width, kPopupScreenshot));
    ASSERT_TRUE(waitForPing(m_platform, 200008));
    leaveScreenshot(1);
    openPopup();
    run.click(popupButton(width, kPopupCleanCache));
    ASSERT_TRUE(waitForPing(m_platform, 200009));
    // The overlay takes every click until the cleaning is done.
    ASSERT_TRUE(waitForGameLine(run, QStringLiteral("cleaning done"), 1, 30000));

    // Settings: autostart and the sound off, a new screenshot key, save.
    const auto openSettings = [&] {
        const int pages = int(m_platform.records(QStringLiteral("page")).size());
        openPopup();
        run.click(popupButton(width, kPopupSettings));
        ASSERT_TRUE(run.findWindow(QSize(429, 421)));
        ASSERT_TRUE(waitFor([&] {
            const QJsonArray all = m_platform.records(QStringLiteral("page"));
            return all.size() > pages &&
                   all.last().toObject().value(QStringLiteral("page")).toString() ==
                       QStringLiteral("settings");
        }));
        // Shown once loaded and drawn: its cream body over the dark background.
        const QRect settings = run.windowGeometry();
        ASSERT_TRUE(waitFor([&] {
            const QColor body = screenPixel(settings.topLeft() + QPoint(215, 400));
            return body.lightness() > 128 && body != QColor(Qt::white);
        }));
    };
    const QByteArray shippedFile = readAll(settingsFilePath());
    openSettings();
    run.click(kSettingsAutoStart);
    run.click(kSettingsSoundOff);
    run.click(kSettingsScreenshotField);
    // The player presses the keys once the field shows it is chosen.
    ASSERT_TRUE(run.waitFor(
        QRegularExpression(QStringLiteral("kestrane.settings: hotkey field chosen: screenshots")),
        true, 10000));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+b")}));
    run.click(kSettingsSave);
    ASSERT_TRUE(waitForGameLine(run, QStringLiteral("settings window ended: 1")))
        << run.errorOutput().toStdString();
    const auto setting = [](const char* key) {
        return readSetting(QStringLiteral("Setting"), QString::fromLatin1(key),
                           QStringLiteral("none"));
    };
    EXPECT_EQ(setting("autostart"), QStringLiteral("1"));
    EXPECT_EQ(setting("soundoff"), QStringLiteral("1"));
    EXPECT_EQ(setting("screenshots"), QStringLiteral("Ctrl+Shift+B"));
    EXPECT_EQ(setting("screentoggle"), QStringLiteral("F10"));
    EXPECT_EQ(sound.muteState(), QStringLiteral("yes"));
    // The autostart entry starts this launcher.
    const QString entry = QDir::homePath() + QStringLiteral("/.config/autostart/Kestrane.desktop");
    const QStringList lines = QString::fromUtf8(readAll(entry)).split(u'\n');
    ASSERT_FALSE(lines.isEmpty()) << entry;
    EXPECT_EQ(lines.first(), QStringLiteral("[Desktop Entry]"));
    EXPECT_TRUE(lines.contains(QStringLiteral("Type=Application")));
    const QStringList exec = lines.filter(QRegularExpression(QStringLiteral("^Exec=")));
    ASSERT_EQ(exec.size(), 1);
    EXPECT_TRUE(exec.first().endsWith(QStringLiteral(" 1"))) << exec.first();

    // The new key opens the screenshot tool; the old one is free again.
    const int screenshots = pingsOf(m_platform, 200008);
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+b")}));
    ASSERT_TRUE(waitForGameLine(run, QStringLiteral("hotkey pressed: 4")));
    EXPECT_TRUE(waitFor([&] { return pingsOf(m_platform, 200008) == screenshots + 1; }, 10000));
    leaveScreenshot(2);
    EXPECT_TRUE(otherProgram.registerHotkey(1, modifiers, keyCode));
    otherProgram.unregisterHotkey(1);

    // Cancel after a toggle leaves the file as it was, to the byte.
    const QByteArray savedFile = readAll(settingsFilePath());
    EXPECT_NE(savedFile, shippedFile);
    openSettings();
    run.click(kSettingsAutoLogin);
    run.click(kSettingsCancel);
    ASSERT_TRUE(waitForGameLine(run, QStringLiteral("settings window ended: 2")));
    EXPECT_EQ(readAll(settingsFilePath()), savedFile);

    // The platform heard each action once, in the player's order.
    QList<int> codes;
    const QJsonArray pings = m_platform.records(QStringLiteral("statistics"));
    for (qsizetype i = firstNewPing; i < pings.size(); ++i)
        codes.append(pings[i].toObject().value(QStringLiteral("code")).toInt());
    EXPECT_EQ(codes, (QList<int>{200003, 200003, 200003, 200013, 200003, 200008, 200003, 200009,
                                 200003, 200011, 200008, 200003, 200011}));
}

TEST_F(GameEndToEnd, CleaningTheCacheEmptiesItsFolderAndKeepsThePlayerLoggedIn)
{
    m_environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                         QStringLiteral("kestrane.login.debug=true;kestrane.game.debug=true;"
                                        "kestrane.game.cache.debug=true"));
    LauncherRun run(QStringLiteral(KESTRANE_EXECUTABLE), m_platform, m_environment);
    ASSERT_TRUE(run.started());
    ASSERT_NO_FATAL_FAILURE(logInToServer12(run));
    ASSERT_FALSE(gamePageReport(m_platform, QStringLiteral("kt12")).isEmpty());
    const QSize workArea = QGuiApplication::primaryScreen()->availableGeometry().size();
    ASSERT_TRUE(run.findWindow(workArea));
    const int width = run.windowGeometry().width();

    // Besides what the game page left, stale files the cleaner must handle:
    // a read-only one, a desktop.ini deep down, a link to a save outside and
    // a file nobody may delete.
    const QString cache =
        QDir::homePath() + QStringLiteral("/.cache/Velkar/kestrane/QtWebEngine/kestrane");
    const QString outside = QDir::homePath() + QStringLiteral("/saves/slot1");
    ASSERT_TRUE(QDir().mkpath(cache + QStringLiteral("/old/deeper")));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(outside).path()));
    const auto plant = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
    };
    ASSERT_TRUE(plant(cache + QStringLiteral("/old/read-only")));
    ASSERT_TRUE(QFile::setPermissions(cache + QStringLiteral("/old/read-only"), QFile::ReadOwner));
    ASSERT_TRUE(plant(cache + QStringLiteral("/old/deeper/desktop.ini")));
    ASSERT_TRUE(plant(outside));
    ASSERT_TRUE(QFile::link(outside, cache + QStringLiteral("/save-link")));
    const QString pinned = cache + QStringLiteral("/pinned");
    ASSERT_TRUE(plant(pinned));
    const bool canPin =
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), pinned}) == 0;
    struct Unpin
    {
        QString path;
        ~Unpin() { QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path}); }
    } unpin{pinned};

    // From the more popup.
    const QDateTime cleaningRequested = QDateTime::currentDateTime();
    run.click(moreButton(width));
    ASSERT_TRUE(waitForGameLine(run, QStringLiteral("more popup shown"), 1, 10000));
    run.click(popupButton(width, kPopupCleanCache));
    ASSERT_TRUE(waitForGameLine(run, QStringLiteral("cleaning done"), 1, 30000))
        << run.errorOutput().toStdString();
    ASSERT_TRUE(waitForPing(m_platform, 200009));
    EXPECT_EQ(pingsOf(m_platform, 200009), 1);

    // The game keeps running while and after the cleaner works, so the engine
    // may store new answers at once: only files from before the cleaning count.
    QStringList left;
    for (QDirIterator it(cache, QDir::Files | QDir::Hidden | QDir::System,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        const QFileInfo file(it.next());
        if (file.birthTime() < cleaningRequested)
            left << QDir(cache).relativeFilePath(file.filePath());
    }
    left.sort();
    QStringList expected{QStringLiteral("old/deeper/desktop.ini")};
    if (canPin)
        expected.prepend(QStringLiteral("pinned"));
    expected.sort();
    EXPECT_EQ(left, expected) << left.join(u' ').toStdString();
    EXPECT_TRUE(
        run.errorOutput().contains(QStringLiteral("开始清理%1/Cache/Cache_Data文件夹").arg(cache)))
        << run.errorOutput().toStdString();
    EXPECT_TRUE(QFileInfo::exists(outside));
    if (canPin) {
        EXPECT_TRUE(run.errorOutput().contains(QStringLiteral("删除文件:pinned失败，错误代码:1")))
            << run.errorOutput().toStdString();
    }

    // A refresh still shows the player's game page: the session survived.
    const qsizetype reports = m_platform.records(QStringLiteral("external")).size();
    run.click(refreshButton(width));
    ASSERT_TRUE(waitForGameLine(run, QStringLiteral("document complete: ") + game12(), 2));
    ASSERT_TRUE(
        waitFor([&] { return m_platform.records(QStringLiteral("external")).size() > reports; }));
    EXPECT_EQ(m_platform.records(QStringLiteral("external"))
                  .last()
                  .toObject()
                  .value(QStringLiteral("account"))
                  .toString(),
              QStringLiteral("kestrane"))
        << records(m_platform, QStringLiteral("external"));
}
