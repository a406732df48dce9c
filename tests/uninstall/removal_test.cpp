// The removal on a prepared installation in a temporary HOME: what goes, how
// (for good or to the trash), what stays, and targets that remove nothing.
#include "temp_home.h"

#include "app/settings_store.h"
#include "app/shortcuts.h"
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
        EXPECT_TRUE(WriteAll(executable, "installed launcher"));
        EXPECT_TRUE(WriteAll(userData + "res/systemset.ini", "[Setting]\r\nsoundoff=0\r\n"));
        EXPECT_TRUE(WriteAll(userData + "res/update.log", "log"));
        EXPECT_TRUE(QDir().mkpath(desktop));
        EXPECT_TRUE(QDir().mkpath(gameMenu));
        EXPECT_TRUE(QDir().mkpath(StartupFolder()));
        EXPECT_TRUE(CreateShortcut(desktop, executable, "1", "Kestrane.desktop", false));
        EXPECT_TRUE(CreateShortcut(gameMenu, executable, "1", "Kestrane.desktop", false));
        EXPECT_TRUE(CreateShortcut(gameMenu, executable, "-u", "卸载-Kestrane.desktop", true));
        EXPECT_TRUE(CreateShortcut(StartupFolder(), executable, "1", "Kestrane.desktop", false));
        EXPECT_TRUE(InstallProgramIcon());
    }

    QString Trashed(const QString& name) const { return home.dataHome() + "/Trash/files/" + name; }

    void ExpectInstallationUntouched() const
    {
        EXPECT_TRUE(QFileInfo::exists(executable));
        EXPECT_TRUE(QFileInfo::exists(userData + "res/systemset.ini"));
        EXPECT_TRUE(QFileInfo::exists(desktop + "/Kestrane.desktop"));
        EXPECT_TRUE(QFileInfo::exists(gameMenu + "/Kestrane.desktop"));
        EXPECT_TRUE(QFileInfo::exists(gameMenu + "/卸载-Kestrane.desktop"));
        EXPECT_TRUE(QFileInfo::exists(ProgramIconPath()));
        EXPECT_FALSE(QFileInfo::exists(home.dataHome() + "/Trash"));
    }

    TempHome home;
    const QString userData = GetUserDataDir();
    const QString executable = userData + "kestrane";
    const QString desktop = DesktopFolder();
    const QString platformMenu = ProgramsFolder() + "/Velkar";
    const QString gameMenu = platformMenu + "/Kestrane";
};

} // namespace

TEST_F(RemovalTest, RemovesEntriesAndExecutableAndTrashesTheResFolder)
{
    ASSERT_TRUE(RemoveInstallation(executable));

    EXPECT_FALSE(QFileInfo::exists(desktop + "/Kestrane.desktop"));
    EXPECT_FALSE(QFileInfo::exists(gameMenu + "/Kestrane.desktop"));
    EXPECT_FALSE(QFileInfo::exists(gameMenu + "/卸载-Kestrane.desktop"));
    // Start-menu folders left empty go too.
    EXPECT_FALSE(QFileInfo::exists(gameMenu));
    EXPECT_FALSE(QFileInfo::exists(platformMenu));
    EXPECT_TRUE(QFileInfo::exists(ProgramsFolder()));

    // The executable is gone for good, the res folder is in the trash whole.
    EXPECT_FALSE(QFileInfo::exists(executable));
    EXPECT_FALSE(QFileInfo::exists(Trashed("kestrane")));
    EXPECT_FALSE(QFileInfo::exists(userData + "res"));
    EXPECT_EQ(ReadAll(Trashed("res") + "/systemset.ini"), "[Setting]\r\nsoundoff=0\r\n");
    EXPECT_EQ(ReadAll(Trashed("res") + "/update.log"), "log");
    // The icon in the icon theme was only a copy of the program's own.
    EXPECT_FALSE(QFileInfo::exists(ProgramIconPath()));
    EXPECT_FALSE(QFileInfo::exists(Trashed("velkar-kestrane.png")));

    // Left alone: the user data folder itself and the autostart entry.
    EXPECT_TRUE(QFileInfo(userData).isDir());
    EXPECT_TRUE(QFileInfo::exists(StartupFolder() + "/Kestrane.desktop"));
}

TEST_F(RemovalTest, TheDesktopEntryIsTheOneTheSettingNames)
{
    ASSERT_TRUE(WriteSetting("Setting", "lnkDeskName", "Kestrane 2"));
    ASSERT_TRUE(CreateShortcut(desktop, executable, "1", "Kestrane 2.desktop", false));

    ASSERT_TRUE(RemoveInstallation(executable));
    EXPECT_FALSE(QFileInfo::exists(desktop + "/Kestrane 2.desktop"));
    EXPECT_TRUE(QFileInfo::exists(desktop + "/Kestrane.desktop"));
}

TEST_F(RemovalTest, ASettingThatLeavesTheDesktopRemovesNothingThere)
{
    ASSERT_TRUE(WriteAll(home.path() + "/keep.desktop", "mine"));
    ASSERT_TRUE(WriteSetting("Setting", "lnkDeskName", "../keep"));

    ASSERT_TRUE(RemoveInstallation(executable));
    EXPECT_EQ(ReadAll(home.path() + "/keep.desktop"), "mine");
    EXPECT_TRUE(QFileInfo::exists(desktop + "/Kestrane.desktop"));
    EXPECT_FALSE(QFileInfo::exists(executable));
}

TEST_F(RemovalTest, ThePlatformFolderStaysWhileAnotherGameIsInIt)
{
    ASSERT_TRUE(QDir().mkpath(platformMenu + "/Other Game"));
    ASSERT_TRUE(WriteAll(platformMenu + "/Other Game/Other Game.desktop", "other"));

    ASSERT_TRUE(RemoveInstallation(executable));
    EXPECT_FALSE(QFileInfo::exists(gameMenu));
    EXPECT_EQ(ReadAll(platformMenu + "/Other Game/Other Game.desktop"), "other");
}

TEST_F(RemovalTest, AMissingExecutableStillTakesTheRestAway)
{
    ASSERT_TRUE(QFile::remove(executable));

    ASSERT_TRUE(RemoveInstallation(executable));
    EXPECT_FALSE(QFileInfo::exists(desktop + "/Kestrane.desktop"));
    EXPECT_TRUE(QFileInfo::exists(Trashed("res") + "/systemset.ini"));
}

TEST_F(RemovalTest, TargetsOutsideTheUserDataFolderRemoveNothing)
{
    const QString elsewhere = home.path() + "/elsewhere";
    ASSERT_TRUE(QDir().mkpath(elsewhere + "/res"));
    ASSERT_TRUE(WriteAll(elsewhere + "/kestrane", "someone else's"));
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
        EXPECT_FALSE(RemoveInstallation(target)) << target.toStdString();
        ExpectInstallationUntouched();
        EXPECT_EQ(ReadAll(elsewhere + "/kestrane"), "someone else's");
        EXPECT_TRUE(QFileInfo(elsewhere + "/res").isDir());
    }
}
