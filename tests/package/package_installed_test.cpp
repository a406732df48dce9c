// The launcher as the Debian package installs it (/usr/games/kestrane,
// $KESTRANE_INSTALLED_EXECUTABLE), run by an ordinary player with a fresh
// HOME against the demo platform: the player logs in and quits through the
// quit question. The program never copies itself, adds no entries or icon of
// its own and never asks for an update; it writes only the player's data.
#include "demo_platform_harness.h"
#include "launcher_run.h"
#include "private_keyring.h"
#include "temp_home.h"
#include "uninstall_player.h"
#include "xdotool.h"

#include "core/settings_store.h"
#include "core/shortcuts.h"
#include "core/update_log.h"
#include "os/elf_version_note.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

namespace {

// Where a player's run may write, relative to HOME: the player's data and the
// browser profile (the launcher's own); the secret store the test runs; and
// the caches that the libraries keep for every program of the player's
// (GStreamer's plugin registry, Mesa's and Qt's shader caches).
const QStringList kAllowedFolders = {
    QStringLiteral(".local/share/Velkar/kt/res/"), QStringLiteral(".local/share/Velkar/kestrane/"),
    QStringLiteral(".cache/Velkar/kestrane/"),     QStringLiteral(".local/share/keyrings/"),
    QStringLiteral(".cache/gstreamer-1.0/"),       QStringLiteral(".cache/mesa_shader_cache/"),
    QStringLiteral(".cache/qtshadercache-"),
};

QString installedProgram()
{
    return qEnvironmentVariable("KESTRANE_INSTALLED_EXECUTABLE");
}

QStringList filesUnder(const QString& root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    files.sort();
    return files;
}

} // namespace

TEST(PackagedLauncher, APlayerLogsInAndQuitsWithoutCopiesEntriesOrUpdates)
{
    const QString program = installedProgram();
    ASSERT_FALSE(program.isEmpty()) << "set KESTRANE_INSTALLED_EXECUTABLE";
    // The version note survived the package's stripping.
    EXPECT_EQ(getFileVersionText(program), QStringLiteral(KESTRANE_VERSION_TEXT));

    TempHome home;
    ASSERT_TRUE(startPrivateKeyring());
    DemoPlatform platform;
    ASSERT_TRUE(platform.isRunning()) << platform.errorString().toStdString();
    const QString gameAddress = platform.url(QStringLiteral("/play_gamecode/kt/clientsid/kt12/"));
    {
        LauncherRun run(program, platform);
        ASSERT_TRUE(run.started());
        ASSERT_TRUE(run.findWindow(QSize(640, 414)));
        ASSERT_TRUE(run.waitFor(QRegularExpression(QStringLiteral("login page filled")), true))
            << run.errorOutput().toStdString();
        typeLogin(run, QStringLiteral("kestrane"), QStringLiteral("kt123456"));
        ASSERT_TRUE(run.waitFor(QRegularExpression(QStringLiteral("document complete: ") +
                                                   QRegularExpression::escape(gameAddress)),
                                true))
            << run.errorOutput().toStdString();
        // The game window's close button, then Yes to the quit question.
        ASSERT_TRUE(run.findWindow(QGuiApplication::primaryScreen()->availableGeometry().size()));
        run.click(QPoint(run.windowGeometry().width() - 20, 15));
        answerQuitQuestion(QStringLiteral("Return"));
        ASSERT_TRUE(run.waitForExit(30000)) << run.errorOutput().toStdString();
        EXPECT_EQ(run.exitCode(), 0);
    }
    // Started in update mode the way the launcher starts it (its whole
    // command line "-d", argv[0] included), it does nothing either.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    platform.addHostVariables(environment);
    QProcess update;
    update.setProcessEnvironment(environment);
    update.start(QStringLiteral("/bin/bash"),
                 {QStringLiteral("-c"), QStringLiteral("exec -a -d \"$0\""), program});
    ASSERT_TRUE(update.waitForFinished(30000));
    EXPECT_EQ(update.exitCode(), 0);

    // No update job: a quit that starts one writes its first update log line
    // before it starts it, and the run in update mode above has ended, so any
    // version request it made has arrived.
    EXPECT_EQ(platform.records(QStringLiteral("version")).size(), 0)
        << QJsonDocument(platform.records()).toJson().toStdString();
    EXPECT_EQ(platform.records(QStringLiteral("download")).size(), 0);
    EXPECT_FALSE(QFileInfo::exists(updateLogPath()));
    EXPECT_EQ(readSetting(QStringLiteral("Setting"), QStringLiteral("start"), QString()),
              QStringLiteral("1001"));

    const QStringList files = filesUnder(home.path());
    EXPECT_FALSE(files.isEmpty());
    for (const QString& file : files) {
        const bool allowed = std::any_of(kAllowedFolders.begin(), kAllowedFolders.end(),
                                         [&](const QString& f) { return file.startsWith(f); });
        EXPECT_TRUE(allowed) << "written outside the player's data: " << file.toStdString();
        EXPECT_FALSE(file.endsWith(QLatin1String(".desktop"))) << file.toStdString();
    }
}

TEST(PackagedLauncher, ItsUninstallTakesThePlayersDataAndLeavesTheProgramToThePackageManager)
{
    const QString program = installedProgram();
    ASSERT_FALSE(program.isEmpty()) << "set KESTRANE_INSTALLED_EXECUTABLE";
    const QByteArray programBytes = readAll(program);
    // The secret store the first case started still serves this session.
    TempHome home;
    DemoPlatform platform;
    ASSERT_TRUE(platform.isRunning()) << platform.errorString().toStdString();
    // The player's data from earlier runs, and the autostart entry the
    // settings wrote.
    const QString res = getUserDataDir() + QStringLiteral("res");
    ASSERT_TRUE(writeAll(res + QStringLiteral("/systemset.ini"), "[Setting]\r\nautostart=1\r\n"));
    ASSERT_TRUE(QDir().mkpath(startupFolder()));
    ASSERT_TRUE(
        createShortcut(startupFolder(), program, QStringLiteral("1"), "Kestrane.desktop", false));
    const QString autostart = startupFolder() + QStringLiteral("/Kestrane.desktop");
    EXPECT_TRUE(readAll(autostart).contains("\nTryExec=" + QFile::encodeName(program) + '\n'));

    const std::optional<QPoint> confirm = elementCentre(
        platform.url(QStringLiteral("/feedback/g/kt/type/unload/")), "formsave", kWindowSize);
    ASSERT_TRUE(confirm.has_value());
    // As the menu entry's action starts it.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    platform.addHostVariables(environment);
    environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                       QStringLiteral("kestrane.uninstall.debug=true"));
    QProcess prompt;
    prompt.setProcessEnvironment(environment);
    prompt.start(program, {QStringLiteral("-u")});
    QByteArray trace;
    ASSERT_TRUE(waitForErrorOutput(prompt, "uninstall page ready", &trace, kPageTimeoutMs))
        << trace.toStdString();
    const QString window = findVisibleWindow(QString::fromUtf8("Kestrane卸载"));
    ASSERT_FALSE(window.isEmpty());
    const QPoint at = xWindowGeometry(window).topLeft() + *confirm;
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"),
                         QString::number(at.x()), QString::number(at.y())}));
    ASSERT_TRUE(xdotool({QStringLiteral("click"), QStringLiteral("1")}));

    // The notice says who removes the program; the player goes ahead.
    const QString notice = findVisibleWindow(QString::fromUtf8("卸载提示"));
    ASSERT_FALSE(notice.isEmpty()) << trace.toStdString();
    ASSERT_TRUE(xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), notice}));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
    ASSERT_TRUE(prompt.waitForFinished(30000)) << trace.toStdString();
    EXPECT_FALSE(platform
                     .waitForRecord(QStringLiteral("statistics"),
                                    [](const QJsonObject& record) {
                                        return record.value(QStringLiteral("code")).toInt() ==
                                               200016;
                                    })
                     .isEmpty());

    // The removal process takes the player's data; the program stays whole,
    // and no copy of it was made to remove it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(res); }, 30000));
    EXPECT_FALSE(QFileInfo::exists(autostart));
    const QString profile = getAppDataDir() + QStringLiteral("/Velkar/kestrane");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(profile); }, 30000));
    EXPECT_EQ(readAll(program), programBytes);
    EXPECT_FALSE(QFileInfo::exists(getAppDataDir() + QStringLiteral("/cache")));
}
