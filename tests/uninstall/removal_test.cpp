// The removal on a prepared installation in a temporary HOME: what goes, how
// (for good or to the trash), what stays, and targets that remove nothing.
#include "temp_home.h"

#include "core/settings_store.h"
#include "core/shortcuts.h"
#include "uninstall/removal.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// An installation as the launcher leaves it: the executable and its res
// folder in the user data folder, the desktop entry, the two start-menu
// entries and the autostart entry.
class RemovalTest : public ::testing::Test
{
protected:
    RemovalTest()
    {
        EXPECT_TRUE(QDir().mkpath(userData + "res"));
        EXPECT_TRUE(writeAll(executable, "installed launcher"));
        EXPECT_TRUE(writeAll(userData + "res/systemset.ini", "[Setting]\r\nsoundoff=0\r\n"));
        EXPECT_TRUE(writeAll(userData + "res/update.log", "log"));
        EXPECT_TRUE(QDir().mkpath(desktop));
        EXPECT_TRUE(QDir().mkpath(gameMenu));
        EXPECT_TRUE(QDir().mkpath(startupFolder()));
        EXPECT_TRUE(createShortcut(desktop, executable, "1", "Kestrane.desktop", false));
        EXPECT_TRUE(createShortcut(gameMenu, executable, "1", "Kestrane.desktop", false));
        EXPECT_TRUE(createShortcut(gameMenu, executable, "-u", "卸载-Kestrane.desktop", true));
        EXPECT_TRUE(createShortcut(startupFolder(), executable, "1", "Kestrane.desktop", false));
        EXPECT_TRUE(installProgramIcon());
    }

    QString trashed(const QString& name) const { return home.dataHome() + "/Trash/files/" + name; }

    void expectInstallationUntouched() const
    {
        EXPECT_TRUE(QFileInfo::exists(executable));
        EXPECT_TRUE(QFileInfo::exists(userData + "res/systemset.ini"));
        EXPECT_TRUE(QFileInfo::exists(desktop + "/Kestrane.desktop"));
        EXPECT_TRUE(QFileInfo::exists(gameMenu + "/Kestrane.desktop"));
        EXPECT_TRUE(QFileInfo::exists(gameMenu + "/卸载-Kestrane.desktop"));
        EXPECT_TRUE(QFileInfo::exists(programIconPath()));
        EXPECT_FALSE(QFileInfo::exists(home.dataHome() + "/Trash"));
    }

    TempHome home;
    const QString userData = getUserDataDir();
    const QString executable = userData + "kestrane";
    const QString desktop = desktopFolder();
    const QString platformMenu = programsFolder() + "/Velkar";
    const QString gameMenu = platformMenu + "/Kestrane";
};

} // namespace

TEST_F(RemovalTest, RemovesEntriesAndExecutableAndTrashesTheResFolder)
{
    ASSERT_TRUE(removeInstallation(executable));

    EXPECT_FALSE(QFileInfo::exists(desktop + "/Kestrane.desktop"));
    EXPECT_FALSE(QFileInfo::exists(gameMenu + "/Kestrane.desktop"));
    EXPECT_FALSE(QFileInfo::exists(gameMenu + "/卸载-Kestrane.desktop"));
    // Start-menu folders left empty go too.
    EXPECT_FALSE(QFileInfo::exists(gameMenu));
    EXPECT_FALSE(QFileInfo::exists(platformMenu));
    EXPECT_TRUE(QFileInfo::exists(programsFolder()));

    // The executable is gone for good, the res folder is in the trash whole.
    EXPECT_FALSE(QFileInfo::exists(executable));
    EXPECT_FALSE(QFileInfo::exists(trashed("kestrane")));
    EXPECT_FALSE(QFileInfo::exists(userData + "res"));
    EXPECT_EQ(readAll(trashed("res") + "/systemset.ini"), "[Setting]\r\nsoundoff=0\r\n");
    EXPECT_EQ(readAll(trashed("res") + "/update.log"), "log");
    // The icon in the icon theme was only a copy of the program's own.
    EXPECT_FALSE(QFileInfo::exists(programIconPath()));
    EXPECT_FALSE(QFileInfo::exists(trashed("velkar-kestrane.png")));

    // Left alone: the user data folder itself and the autostart entry.
    EXPECT_TRUE(QFileInfo(userData).isDir());
    EXPECT_TRUE(QFileInfo::exists(startupFolder() + "/Kestrane.desktop"));
}

TEST_F(RemovalTest, TheDesktopEntryIsTheOneTheSettingNames)
{
    ASSERT_TRUE(writeSetting("Setting", "lnkDeskName", "Kestrane 2"));
    ASSERT_TRUE(createShortcut(desktop, executable, "1", "Kestrane 2.desktop", false));

    ASSERT_TRUE(removeInstallation(executable));
    EXPECT_FALSE(QFileInfo::exists(desktop + "/Kestrane 2.desktop"));
    EXPECT_TRUE(QFileInfo::exists(desktop + "/Kestrane.desktop"));
}

TEST_F(RemovalTest, ASettingThatLeavesTheDesktopRemovesNothingThere)
{
    ASSERT_TRUE(writeAll(home.path() + "/keep.desktop", "mine"));
    ASSERT_TRUE(writeSetting("Setting", "lnkDeskName", "../keep"));

    ASSERT_TRUE(removeInstallation(executable));
    EXPECT_EQ(readAll(home.path() + "/keep.desktop"), "mine");
    EXPECT_TRUE(QFileInfo::exists(desktop + "/Kestrane.desktop"));
    EXPECT_FALSE(QFileInfo::exists(executable));
}

TEST_F(RemovalTest, ThePlatformFolderStaysWhileAnotherGameIsInIt)
{
    ASSERT_TRUE(QDir().mkpath(platformMenu + "/Other Game"));
    ASSERT_TRUE(writeAll(platformMenu + "/Other Game/Other Game.desktop", "other"));

    ASSERT_TRUE(removeInstallation(executable));
    EXPECT_FALSE(QFileInfo::exists(gameMenu));
    EXPECT_EQ(readAll(platformMenu + "/Other Game/Other Game.desktop"), "other");
}

TEST_F(RemovalTest, AMissingExecutableStillTakesTheRestAway)
{
    ASSERT_TRUE(QFile::remove(executable));

    ASSERT_TRUE(removeInstallation(executable));
    EXPECT_FALSE(QFileInfo::exists(desktop + "/Kestrane.desktop"));
    EXPECT_TRUE(QFileInfo::exists(trashed("res") + "/systemset.ini"));
}

TEST_F(RemovalTest, TargetsOutsideTheUserDataFolderRemoveNothing)
{
    const QString elsewhere = home.path() + "/elsewhere";
    ASSERT_TRUE(QDir().mkpath(elsewhere + "/res"));
    ASSERT_TRUE(writeAll(elsewhere + "/kestrane", "someone else's"));
    ASSERT_TRUE(QFile::link(elsewhere, userData + "link"));

    const QString refused[] = {
        elsewhere + "/kestrane",
        userData + "link/kestrane", // a link out of the folder
        userData + "res/../../kestrane",
        userData + "res/systemset.ini", // not directly in the folder
        userData + "res",               // a folder, not a file
        "kestrane",                     // relative: would depend on the working folder
        "",
    };
    for (const QString& target : refused) {
        EXPECT_FALSE(removeInstallation(target)) << target.toStdString();
        expectInstallationUntouched();
        EXPECT_EQ(readAll(elsewhere + "/kestrane"), "someone else's");
        EXPECT_TRUE(QFileInfo(elsewhere + "/res").isDir());
    }
}

// A system install: the packaged program in a folder of its own, the player's
// data and an autostart entry in HOME, and the package's entries and icon,
// which stand here for what the removal must never reach.
class PlayerDataRemovalTest : public ::testing::Test
{
protected:
    PlayerDataRemovalTest()
    {
        EXPECT_TRUE(QDir().mkpath(home.path() + "/usr/games"));
        EXPECT_TRUE(writeAll(program, "packaged launcher"));
        EXPECT_TRUE(QDir().mkpath(userData + "res"));
        EXPECT_TRUE(writeAll(userData + "res/systemset.ini", "[Setting]\r\nautostart=1\r\n"));
        EXPECT_TRUE(writeAll(userData + "res/update.log", "log"));
        EXPECT_TRUE(QDir().mkpath(startupFolder()));
        EXPECT_TRUE(createShortcut(startupFolder(), program, "1", "Kestrane.desktop", false));
        EXPECT_TRUE(QDir().mkpath(desktopFolder()));
        EXPECT_TRUE(writeAll(desktopFolder() + "/Kestrane.desktop", "the player's own"));
        EXPECT_TRUE(installProgramIcon());
    }

    TempHome home;
    const QString userData = getUserDataDir();
    const QString program = home.path() + "/usr/games/kestrane";
};

TEST_F(PlayerDataRemovalTest, TakesThePlayersDataAndAutostartButNeverTheProgram)
{
    ASSERT_TRUE(removePlayerData(program, program));
    EXPECT_EQ(readAll(program), "packaged launcher");
    EXPECT_FALSE(QFileInfo::exists(userData + "res"));
    EXPECT_EQ(readAll(home.dataHome() + "/Trash/files/res/systemset.ini"),
              "[Setting]\r\nautostart=1\r\n");
    EXPECT_FALSE(QFileInfo::exists(startupFolder() + "/Kestrane.desktop"));
    // Nothing else: a desktop file of the player's making and the icon stay.
    EXPECT_EQ(readAll(desktopFolder() + "/Kestrane.desktop"), "the player's own");
    EXPECT_TRUE(QFileInfo::exists(programIconPath()));
}

TEST_F(PlayerDataRemovalTest, AnyOtherTargetRemovesNothing)
{
    ASSERT_TRUE(writeAll(home.path() + "/other", "another program"));
    for (const QString& target :
         {home.path() + "/other", QString(), QString("kestrane"), userData + "res"}) {
        EXPECT_FALSE(removePlayerData(target, program)) << target.toStdString();
        EXPECT_TRUE(QFileInfo::exists(userData + "res/systemset.ini"));
        EXPECT_TRUE(QFileInfo::exists(startupFolder() + "/Kestrane.desktop"));
        EXPECT_FALSE(QFileInfo::exists(home.dataHome() + "/Trash"));
    }
}
