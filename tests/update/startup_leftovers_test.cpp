// The real launcher's normal start removes what killed writers left: a
// replacement's hidden copy beside the installed launcher, a settings
// save's temporary, a download's, all of the launcher's own naming; the
// temporary a live writer in another process still holds stays.
#include "core/settings_store.h"
#include "demo_platform_harness.h"
#include "launcher_run.h"
#include "os/file_lock.h"
#include "temp_home.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

TEST(StartupLeftovers, TheNextStartRemovesWhatKilledWritersLeft)
{
    DemoPlatform platform;
    ASSERT_TRUE(platform.isRunning()) << platform.errorString().toStdString();
    ASSERT_TRUE(QDir().mkpath(getUserDataDir() + "res"));
    ASSERT_TRUE(QDir().mkpath(getAppDataDir() + "/cache"));
    const QString launcher = QFileInfo(KESTRANE_EXECUTABLE).fileName();
    const QStringList leftovers = {
        getUserDataDir() + "." + launcher + ".Ab12Cd",
        QDir::cleanPath(settingsFilePath()) + ".Xy34Ef",
        getAppDataDir() + "/cache/qytmp20.exe.Qw12Er",
    };
    const QString live = getUserDataDir() + "." + launcher + ".Live01";
    const QString lookAlike = getUserDataDir() + "." + launcher + ".notOurs";
    for (const QString& path : leftovers + QStringList{live, lookAlike})
        ASSERT_TRUE(writeAll(path, QByteArray(65536, 'x'))) << path.toStdString();
    FileLock writer(live, FileLock::Open::ExistingOnly);
    ASSERT_TRUE(writer.tryLock(FileLock::Mode::Exclusive));

    LauncherRun run(QStringLiteral(KESTRANE_EXECUTABLE), platform);
    ASSERT_TRUE(run.started());
    // The login window comes after the start-up upkeep.
    ASSERT_TRUE(run.findWindow()) << run.errorOutput().toStdString();
    for (const QString& path : leftovers)
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    EXPECT_TRUE(QFileInfo::exists(live)) << "a live writer's temporary stays";
    EXPECT_TRUE(QFileInfo::exists(lookAlike));
}
