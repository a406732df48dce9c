/*
 * Tests version comparison, the built-in default files archive, first-run seeding of the user data
 * folder, upkeep of the installed launcher copy and install preparation for both install kinds.
 * Tests that touch files create a TempHome first, so getUserDataDir and the data home resolve
 * inside a temporary folder. The helpers below derive folders from getUserDataDir, and craft
 * launcher copies by rewriting the version note of the built executable, which getFileVersionText
 * then reads back.
 */
#include "core/default_files_archive.h"
#include "core/digests.h"
#include "core/install.h"
#include "core/settings_store.h"
#include "core/version_compare.h"
#include "file_size_limit.h"
#include "os/elf_version_note.h"
#include "os/safe_file_replace.h"
#include "temp_home.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <cerrno>

namespace {
QString resFolder()
{
    // "res" is appended with no separator, so this relies on getUserDataDir ending in one;
    // userFolder drops it with cleanPath so that userFolder() + "/x" has a single slash.
    return getUserDataDir() + "res";
}
QString userFolder()
{
    return QDir::cleanPath(getUserDataDir());
}

// A copy of the built launcher whose version note says `version`.
QString launcherWithVersion(const QString& path, const QByteArray& version)
{
    QByteArray bytes = readAll(KESTRANE_EXECUTABLE);
    const auto note = findElfVersionNote(bytes);
    if (!note || version.size() >= note->descSize)
        return {};
    // The replacement has exactly the descriptor's size, so no later offset in the file moves.
    bytes.replace(note->descOffset, note->descSize,
                  version + QByteArray(note->descSize - version.size(), '\0'));
    writeAll(path, bytes);
    // Owner execute is added so the copy stays runnable and the isExecutable checks below hold.
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
    return path;
}
} // namespace

TEST(Versions, ComparedAsDottedNumbers)
{
    const std::tuple<const char*, const char*, int> cases[] = {
        {"1.0.1.9", "1.0.1.10", -1},
        {"1.0.1.10", "1.0.1.9", 1},
        {"1.0.1.1", "1.0.1.1", 0},
        {"1.0.1", "1.0.1.1", -1},
        {"", "1.0.1.1", -1},
        {"1.0.01.1", "1.0.1.1", 0},
        {"2.0", "10.0", -1},
        {"1.0.1.1", "None VerSion Supprot", -1},
        {"None VerSion Supprot", "1.0.1.1", 1},
        {"1.0.beta", "1.0.alpha", 1},
    };
    for (const auto& [a, b, sign] : cases) {
        const int c = compareVersionTexts(a, b);
        // compareVersionTexts may return any magnitude, so only its sign is compared: 5 becomes 1,
        // -3 becomes -1.
        EXPECT_EQ((c > 0) - (c < 0), sign) << a << " vs " << b;
    }
    // leadingInteger reads digits up to the first non-digit, honours a leading minus and gives 0
    // when there are no digits at all.
    EXPECT_EQ(leadingInteger("1001"), 1001);
    EXPECT_EQ(leadingInteger("1001abc"), 1001);
    EXPECT_EQ(leadingInteger("-1"), -1);
    EXPECT_EQ(leadingInteger("x"), 0);
}

TEST(DefaultFiles, ArchiveCarriesTheThreeMembers)
{
    const MemoryZipArchive archive(defaultFilesArchiveBytes());
    ASSERT_TRUE(archive.isOpen());
    EXPECT_EQ(archive.memberNames(),
              (QStringList{"uninstall.ico", "systemset.ini", "velkarmusic.wav"}));
    // Bytes that are not a zip leave the archive closed instead of failing later on extract.
    EXPECT_FALSE(MemoryZipArchive(QByteArray("not a zip")).isOpen());

    TempHome home;
    ASSERT_TRUE(archive.extract("systemset.ini", home.path() + "/systemset.ini"));
    EXPECT_EQ(readAll(home.path() + "/systemset.ini"),
              "[Info]\r\ncode=\r\npwd=\r\nrem=1\r\n[Setting]\r\nsoundoff=0\r\nautostart="
              "0\r\nautologin=0\r\n"
              "screenshots=Ctrl+Shift+A\r\nscreentoggle=F10\r\nfullscreen=F11\r\n");
    // A name that climbs out with ".." is refused instead of being written outside the target.
    EXPECT_FALSE(archive.extract("../escape", home.path() + "/x"));
}

TEST(DefaultFiles, FirstRunUnpacksEverythingAndMarksTheRun)
{
    TempHome home;
    seedDefaultFiles(userFolder());
    for (const auto& [key, value] : {std::pair{"soundoff", "0"},
                                     {"autostart", "0"},
                                     {"autologin", "0"},
                                     {"screenshots", "Ctrl+Shift+A"},
                                     {"screentoggle", "F10"},
                                     {"fullscreen", "F11"}})
        EXPECT_EQ(readSetting("Setting", key, "?"), value) << key;
    EXPECT_EQ(readSetting("Info", "rem", "?"), "1");
    // Seeding writes start=1001, the marker that a first run has happened.
    EXPECT_EQ(readSetting("Setting", "start", "-1"), "1001");
    EXPECT_EQ(QFileInfo(resFolder() + "/uninstall.ico").size(), 1150);
    const QByteArray wav = readAll(resFolder() + "/velkarmusic.wav");
    ASSERT_GT(wav.size(), 44);
    EXPECT_TRUE(wav.startsWith("RIFF"));
    EXPECT_EQ(wav.mid(8, 4), "WAVE");
    // Bytes 20 and 21 form the little-endian format tag of the fmt chunk.
    EXPECT_EQ(quint8(wav[20]) | (quint8(wav[21]) << 8), 0x55); // MPEG Layer-3
}

TEST(DefaultFiles, SecondRunUnpacksNothing)
{
    TempHome home;
    seedDefaultFiles(userFolder());
    // With the marker present, the second run must skip seeding entirely, not restore single
    // missing files.
    QFile::remove(resFolder() + "/uninstall.ico");
    seedDefaultFiles(userFolder());
    EXPECT_FALSE(QFile::exists(resFolder() + "/uninstall.ico"));
}

// A settings file without the start marker is kept as it is, with no default keys merged in, while
// the other members are unpacked again and the stale data.zip is removed.
TEST(DefaultFiles, MissingMarkerRefreshesFilesButKeepsTheSettings)
{
    TempHome home;
    ASSERT_TRUE(writeAll(resFolder() + "/systemset.ini", "[Setting]\r\nsoundoff=1\r\n"));
    ASSERT_TRUE(writeAll(resFolder() + "/data.zip", "old"));
    seedDefaultFiles(userFolder());
    EXPECT_EQ(readSetting("Setting", "soundoff", "0"), "1");
    EXPECT_EQ(readSetting("Setting", "screenshots", "0"), "0"); // not the default file's value
    EXPECT_EQ(readSetting("Setting", "start", "-1"), "1001");
    EXPECT_TRUE(QFile::exists(resFolder() + "/uninstall.ico"));
    EXPECT_TRUE(QFile::exists(resFolder() + "/velkarmusic.wav"));
    EXPECT_FALSE(QFile::exists(resFolder() + "/data.zip"));
}

TEST(Upkeep, CopiesOnlyOverAnOlderOrMissingInstalledCopy)
{
    TempHome home;
    QDir().mkpath(home.path() + "/bin");
    const QString running = launcherWithVersion(home.path() + "/bin/kestrane", "1.0.1.10");
    ASSERT_FALSE(running.isEmpty());
    const QString installed = userFolder() + "/kestrane";
    QDir().mkpath(userFolder());

    const std::tuple<const char*, bool> cases[] = {
        {nullptr, true}, // missing
        {"1.0.1.9", true},
        {"1.0.1.10", false},
        {"1.0.2.0", false},
    };
    for (const auto& [installedVersion, copied] : cases) {
        // Each case starts from a removed installed copy, so no earlier case's result carries
        // over.
        QFile::remove(installed);
        if (installedVersion)
            launcherWithVersion(installed, installedVersion);
        EXPECT_EQ(upkeepInstalledCopy(running, installed), copied)
            << (installedVersion ? installedVersion : "missing");
        // A copied file reads as the running version; a skipped one keeps the version it was
        // given.
        EXPECT_EQ(getFileVersionText(installed), copied ? "1.0.1.10" : installedVersion);
        EXPECT_TRUE(QFileInfo(installed).isExecutable());
    }
}

TEST(Upkeep, AFailedCopyLeavesTheOldExecutableWhole)
{
    TempHome home;
    QDir().mkpath(userFolder());
    const QString running = launcherWithVersion(home.path() + "/kestrane-new", "1.0.1.2");
    const QString installed = launcherWithVersion(userFolder() + "/kestrane", "1.0.1.1");
    const QByteArray before = readAll(installed);
    {
        // 1 << 16 is 65,536 bytes, below the launcher's size, so the write stops with EFBIG; the
        // block ends the limit before the file is read back.
        FileSizeLimit limit(1 << 16);
        const Result<void> copied = copyFileSafely(running, installed);
        ASSERT_FALSE(copied);
        EXPECT_EQ(copied.failure().code, EFBIG);
    }
    EXPECT_EQ(readAll(installed), before);
    // Hidden files are listed too, so a leftover temporary file would show up here.
    EXPECT_EQ(QDir(userFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{"kestrane"});
}

// Both kinds keep the player's data in the user data folder; only the
// per-user kind adds the program, its entries and its icon.
class PrepareInstall : public ::testing::TestWithParam<InstallKind>
{
};

TEST_P(PrepareInstall, BuildsTheUserFolderAndOnlyAPerUserInstallAddsTheProgram)
{
    const bool perUser = GetParam() == InstallKind::PerUser;
    TempHome home;
    prepareInstall(GetParam());
    // prepareInstall copies the running program, here the test binary, under its own file name.
    const QString installed =
        userFolder() + "/" + QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    EXPECT_EQ(readSetting("Setting", "start", "-1"), "1001");
    EXPECT_EQ(QDir(resFolder()).entryList(QDir::Files),
              (QStringList{"systemset.ini", "uninstall.ico", "velkarmusic.wav"}));
    EXPECT_EQ(QDir(userFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              perUser ? QStringList({installed.section('/', -1), "res"}) : QStringList{"res"});

    const QString menu = home.dataHome() + "/applications/Velkar/Kestrane";
    const QString icon = home.dataHome() + "/icons/hicolor/128x128/apps/velkar-kestrane.png";
    if (!perUser) {
        // The package's own entries and icon are the only ones.
        EXPECT_FALSE(QFileInfo::exists(home.dataHome() + "/applications"));
        EXPECT_FALSE(QFileInfo::exists(home.dataHome() + "/icons"));
        EXPECT_EQ(QDir(home.desktop()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList{});
        return;
    }
    EXPECT_TRUE(QFileInfo(installed).isExecutable());
    EXPECT_EQ(readAll(installed), readAll(QCoreApplication::applicationFilePath()));
    EXPECT_TRUE(QFile::exists(home.desktop() + "/Kestrane.desktop"));
    EXPECT_TRUE(QFile::exists(menu + "/Kestrane.desktop"));
    const QByteArray uninstall = readAll(menu + QString::fromUtf8("/卸载-Kestrane.desktop"));
    // The uninstall entry quotes the installed path, so spaces in it survive, and passes -u.
    EXPECT_TRUE(uninstall.contains("Exec=\"" + QFile::encodeName(installed) + "\" -u\n"))
        << uninstall.constData();
    EXPECT_TRUE(
        uninstall.contains("Icon=" + QFile::encodeName(userFolder()) + "/res/uninstall.ico\n"));
    // The program entries show the program's icon, installed into the user's icon theme.
    for (const QString& entry : {home.desktop() + "/Kestrane.desktop", menu + "/Kestrane.desktop"})
        EXPECT_TRUE(readAll(entry).contains("\nIcon=velkar-kestrane\n")) << entry.toStdString();
    EXPECT_EQ(QImage(icon).size(), QSize(128, 128));
    // The installed icon must equal the embedded resource byte for byte.
    EXPECT_EQ(readAll(icon), readAll(":/icon/273.png"));
}

INSTANTIATE_TEST_SUITE_P(EachKind, PrepareInstall,
                         ::testing::Values(InstallKind::PerUser, InstallKind::System),
                         [](const auto& kind) {
                             // Gives each instantiation a readable suffix in place of a number.
                             return kind.param == InstallKind::PerUser ? "PerUser" : "System";
                         });

TEST(Install, APlayerWithoutADesktopFolderGetsNoneMade)
{
    TempHome home;
    ASSERT_TRUE(QDir(home.desktop()).removeRecursively());
    // Without a desktop folder, prepareInstall must not create one but still writes the menu
    // entry.
    prepareInstall(InstallKind::PerUser);
    EXPECT_FALSE(QFileInfo::exists(home.desktop()));
    EXPECT_TRUE(QFile::exists(home.dataHome() + "/applications/Velkar/Kestrane/Kestrane.desktop"));
}
