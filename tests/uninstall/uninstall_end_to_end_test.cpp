// The real kestrane, installed in a temporary HOME whose data folder has a
// blank in its path, started the way the start-menu uninstall entry starts
// it and pointed at the demo platform: the player clicks "确认卸载" on the
// uninstall page and the installation is gone, and with it the remembered
// password and the browser profile.
#include "demo_platform_harness.h"
#include "private_keyring.h"
#include "temp_home.h"
#include "uninstall_player.h"
#include "xdotool.h"

#include "core/digests.h"
#include "core/install.h"
#include "core/settings_store.h"
#include "core/shortcuts.h"
#include "login/password_vault.h"
#include "os/safe_file_replace.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <optional>

TEST(UninstallEndToEnd, ThePlayerConfirmsAndTheInstallationIsRemoved)
{
    TempHome home;
    // The removal process gets the executable's path unquoted, blank and all.
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + QStringLiteral("/data home")));
    DemoPlatform platform;
    ASSERT_TRUE(platform.isRunning()) << platform.errorString().toStdString();
    ASSERT_TRUE(startPrivateKeyring());

    // The installation as the launcher leaves it.
    const QString userData = getUserDataDir();
    const QString installed = userData + QStringLiteral("kestrane");
    const QString desktopEntry = desktopFolder() + QStringLiteral("/Kestrane.desktop");
    const QString platformMenu = programsFolder() + QStringLiteral("/Velkar");
    const QString gameMenu = platformMenu + QStringLiteral("/Kestrane");
    ASSERT_TRUE(QDir().mkpath(userData + QStringLiteral("res")));
    ASSERT_TRUE(QDir().mkpath(desktopFolder()));
    ASSERT_TRUE(QDir().mkpath(gameMenu));
    ASSERT_TRUE(copyFileSafely(QStringLiteral(KESTRANE_EXECUTABLE), installed));
    const QString settings = QStringLiteral("[Setting]\r\nautologin=0\r\n[Info]\r\ncode=") +
                             encodeCredential(QStringLiteral("kestrane")) +
                             QStringLiteral("\r\nrem=1\r\n");
    ASSERT_TRUE(writeAll(settingsFilePath(), settings.toLatin1()));
    // The password a login remembered, kept the way the login window keeps it.
    std::optional<PasswordVault::Outcome> stored;
    PasswordVault vault;
    vault.write(QStringLiteral("kestrane"), QStringLiteral("kt123456"),
                [&](PasswordVault::Outcome outcome) { stored = outcome; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return stored.has_value(); }, 30000));
    ASSERT_EQ(*stored, PasswordVault::Outcome::Done);
    ASSERT_EQ(lookupSecret(QStringLiteral("Velkar/kt"), QStringLiteral("kestrane")),
              QStringLiteral("kt123456"));
    ASSERT_TRUE(createShortcut(desktopFolder(), installed, QStringLiteral("1"),
                               QStringLiteral("Kestrane.desktop"), false));
    ASSERT_TRUE(createShortcut(gameMenu, installed, QStringLiteral("1"),
                               QStringLiteral("Kestrane.desktop"), false));
    ASSERT_TRUE(createShortcut(gameMenu, installed, QStringLiteral("-u"),
                               QString::fromUtf8("卸载-Kestrane.desktop"), true));

    const QString pageUrl = platform.url(QStringLiteral("/feedback/g/kt/type/unload/"));
    const std::optional<QPoint> confirm =
        elementCentre(pageUrl, QStringLiteral("formsave"), kWindowSize);
    ASSERT_TRUE(confirm.has_value());
    ASSERT_TRUE(QRect(QPoint(0, 0), kWindowSize).contains(*confirm));

    // As the uninstall entry starts it: the installed executable with "-u".
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    platform.addHostVariables(environment);
    environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                       QStringLiteral("kestrane.uninstall.debug=true"));
    QProcess prompt;
    prompt.setProcessEnvironment(environment);
    prompt.start(installed, {QStringLiteral("-u")});
    ASSERT_TRUE(prompt.waitForStarted(30000));
    QByteArray trace;
    ASSERT_TRUE(waitForErrorOutput(prompt, "uninstall page ready", &trace, kPageTimeoutMs))
        << trace.toStdString();

    // The page runs in the launcher's own browser profile.
    const QString profileData = getAppDataDir() + QStringLiteral("/Velkar/kestrane");
    const QString profileCache =
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
        QStringLiteral("/Velkar/kestrane");
    EXPECT_TRUE(QFileInfo::exists(profileData + QStringLiteral("/QtWebEngine/kestrane")));
    EXPECT_TRUE(QFileInfo::exists(profileCache + QStringLiteral("/QtWebEngine/kestrane")));

    const QString window = findVisibleWindow(QString::fromUtf8("Kestrane卸载"));
    ASSERT_FALSE(window.isEmpty());
    const QRect geometry = xWindowGeometry(window);
    ASSERT_EQ(geometry.size(), kWindowSize);
    const QPoint at = geometry.topLeft() + *confirm;
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"),
                         QString::number(at.x()), QString::number(at.y())}));
    ASSERT_TRUE(xdotool({QStringLiteral("click"), QStringLiteral("1")}));

    ASSERT_TRUE(prompt.waitForFinished(30000)) << trace.toStdString();
    EXPECT_EQ(prompt.exitStatus(), QProcess::NormalExit);
    const auto uninstallEvent = [](const QJsonObject& record) {
        return record.value(QStringLiteral("code")).toInt() == 200016;
    };
    EXPECT_FALSE(platform.waitForRecord(QStringLiteral("statistics"), uninstallEvent).isEmpty());

    // The removal process's last step takes the emptied start-menu folders.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(platformMenu); }, 30000));
    EXPECT_FALSE(QFileInfo::exists(installed));
    EXPECT_FALSE(QFileInfo::exists(desktopEntry));
    EXPECT_FALSE(QFileInfo::exists(userData + QStringLiteral("res")));
    EXPECT_EQ(readAll(getAppDataDir() + QStringLiteral("/Trash/files/res/systemset.ini")),
              settings.toLatin1());
    // The password and the browser profile with its cache are deleted, not
    // trashed: the removal waits for the prompt to let go of the profile.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !QFileInfo::exists(profileData) && !QFileInfo::exists(profileCache); },
        30000));
    EXPECT_FALSE(QFileInfo::exists(getAppDataDir() + QStringLiteral("/Trash/files/kestrane")));
    EXPECT_EQ(lookupSecret(QStringLiteral("Velkar/kt"), QStringLiteral("kestrane")), QString());
    // The user data folder itself stays.
    EXPECT_TRUE(QFileInfo(userData).isDir());
    // The removal copy stays behind in the cache folder.
    EXPECT_EQ(readAll(getAppDataDir() + QStringLiteral("/cache/qytmpu20.exe")),
              readAll(QStringLiteral(KESTRANE_EXECUTABLE)));
}
