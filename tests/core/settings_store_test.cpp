#include "core/settings_store.h"
#include "core/string_table.h"
#include "file_size_limit.h"
#include "private_tmpfs.h"
#include "temp_home.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {
// Collects the warnings written while it lives.
class WarningCatcher
{
public:
    WarningCatcher()
    {
        s_lines = &m_lines;
        m_old = qInstallMessageHandler(&WarningCatcher::handle);
    }
    ~WarningCatcher()
    {
        qInstallMessageHandler(m_old);
        s_lines = nullptr;
    }
    QString all() const { return m_lines.join('\n'); }

private:
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type == QtWarningMsg && s_lines)
            s_lines->append(text);
    }
    static inline QStringList* s_lines = nullptr;
    QStringList m_lines;
    QtMessageHandler m_old = nullptr;
};

const QByteArray kDefaultFile =
    "[Info]\r\ncode=\r\npwd=\r\nrem=1\r\n[Setting]\r\nsoundoff=0\r\nautostart=0\r\n"
    "autologin=0\r\nscreenshots=Ctrl+Shift+A\r\nscreentoggle=F10\r\nfullscreen=F11\r\n";
} // namespace

TEST(SettingsStore, FolderAndFileFollowTheDataHome)
{
    TempHome home;
    EXPECT_EQ(getUserDataDir(), home.dataHome() + "/Velkar/kt/");
    EXPECT_EQ(QDir::cleanPath(settingsFilePath()),
              home.dataHome() + "/Velkar/kt/res/systemset.ini");
}

TEST(SettingsStore, ReadsTheDefaultFileAndFallsBackPerKey)
{
    TempHome home;
    ASSERT_TRUE(writeAll(getUserDataDir() + "res/systemset.ini", kDefaultFile));
    EXPECT_EQ(readSetting("Setting", "screenshots", "0"), "Ctrl+Shift+A");
    EXPECT_EQ(readSetting("Info", "rem", "1"), "1");
    EXPECT_EQ(readSetting("Info", "code", "x"), ""); // present and empty is not missing
    EXPECT_EQ(readSetting("Setting", "start", "-1"), "-1");
    EXPECT_EQ(readSetting("Missing", "key", "dflt"), "dflt");
    // Names match without regard to case; blanks around names are ignored.
    EXPECT_EQ(readSetting("SETTING", " FullScreen ", "0"), "F11");
}

TEST(SettingsStore, MissingFileReadsDefaultsAndAKeyOutsideTheFileToo)
{
    TempHome home;
    EXPECT_EQ(readSetting("Setting", "screenshots", "0"), "0");
    ASSERT_TRUE(writeAll(getUserDataDir() + "res/systemset.ini", "[Setting]\r\nsoundoff=1\r\n"));
    EXPECT_EQ(readSetting("Setting", "screenshots", "0"), "0");
    EXPECT_EQ(readSetting("Setting", "soundoff", "0"), "1");
}

TEST(SettingsStore, WritingKeepsEverythingElse)
{
    TempHome home;
    const QString path = getUserDataDir() + "res/systemset.ini";
    ASSERT_TRUE(writeAll(path, "; written by hand\r\n[Other]\r\nkeep = yes \r\n" + kDefaultFile));
    ASSERT_TRUE(writeSetting("setting", "AutoLogin", "1"));
    ASSERT_TRUE(writeSetting("Info", "code", "YWJjAA=="));
    ASSERT_TRUE(writeSetting("New", "key", "value"));

    const QByteArray text = readAll(path);
    EXPECT_TRUE(text.contains("; written by hand")) << text.constData();
    EXPECT_FALSE(text.contains("\n\n")) << "every line ends in CR LF";
    EXPECT_EQ(readSetting("Other", "keep", ""), "yes");
    EXPECT_EQ(readSetting("Setting", "autologin", "0"), "1");
    EXPECT_EQ(readSetting("Info", "code", ""), "YWJjAA==");
    EXPECT_EQ(readSetting("New", "key", ""), "value");
    EXPECT_EQ(readSetting("Setting", "fullscreen", ""), "F11");
    // Only one autologin line: the key was updated in place, not added twice.
    EXPECT_EQ(text.toLower().count("autologin="), 1);
}

TEST(SettingsStore, WriteIsAtomicAndNeverCreatesTheFolder)
{
    TempHome home;
    // No res folder: nothing is written, and no folder appears.
    EXPECT_FALSE(writeSetting("Setting", "start", "1001"));
    EXPECT_FALSE(QDir(getUserDataDir()).exists());

    // A write that runs out of room leaves the old file whole and no temporary beside it.
    const QString path = getUserDataDir() + "res/systemset.ini";
    ASSERT_TRUE(writeAll(path, kDefaultFile));
    {
        FileSizeLimit limit(4096); // as a full disk would, even for root
        EXPECT_FALSE(writeSetting("Info", "code", QString(20000, 'x')));
    }
    EXPECT_EQ(readAll(path), kDefaultFile);
    EXPECT_EQ(QDir(getUserDataDir() + "res").entryList(QDir::Files | QDir::Hidden),
              QStringList{"systemset.ini"});
}

TEST(SettingsStore, LongValuesAreSeenUpTo259Characters)
{
    TempHome home;
    ASSERT_TRUE(writeAll(getUserDataDir() + "res/systemset.ini",
                         "[Info]\r\ncode=" + QByteArray(300, 'Q') + "\r\n"));
    EXPECT_EQ(readSetting("Info", "code", "").size(), 259);
}

// The settings file is small, so the whole new text fits in the write buffer
// and only the final flush meets the full disk.
TEST(SettingsStore, AFullDiskLeavesASmallFileByteForByte)
{
    TempHome home;
    const QString path = getUserDataDir() + "res/systemset.ini";
    ASSERT_TRUE(writeAll(path, kDefaultFile));
    {
        FileSizeLimit fullDisk(64);
        EXPECT_FALSE(writeSetting("Setting", "start", "1001"));
    }
    EXPECT_EQ(readAll(path), kDefaultFile);
    EXPECT_EQ(QDir(getUserDataDir() + "res").entryList(QDir::Files | QDir::Hidden),
              QStringList{"systemset.ini"});
}

// The same on a real file system that has no room left at all.
TEST(SettingsStore, AFullFileSystemLeavesTheFileByteForByte)
{
    TempHome home;
    const PrivateTmpfs disk(getUserDataDir() + "res", 256 * 1024);
    if (!disk.isMounted())
        GTEST_SKIP() << disk.whyNot().toStdString()
                     << "; the file size limit test above covers this";
    const QString path = getUserDataDir() + "res/systemset.ini";
    ASSERT_TRUE(writeAll(path, kDefaultFile));
    ASSERT_TRUE(disk.fill());
    EXPECT_FALSE(writeSetting("Setting", "start", "1001"));
    EXPECT_FALSE(writeSetting("Info", "code", "YWJj"));
    EXPECT_EQ(readAll(path), kDefaultFile);
    EXPECT_EQ(QDir(getUserDataDir() + "res").entryList(QDir::Files | QDir::Hidden),
              (QStringList{"filler", "systemset.ini"}));
}

// A file the store cannot read whole is never written over; what it can read
// is still read, and the refusal names the file.
TEST(SettingsStore, AFileThatCannotBeReadWholeIsNeverWrittenOver)
{
    const QByteArray files[] = {
        QByteArray("[Info]\r\ncode=abc\r\nrem=1") + '\0' +
            "\r\n[Setting]\r\nautologin=1\r\nfullscreen=F11\r\n",
        QByteArray(
            "[Info]\r\ncode=abc\r\nrem=\xB2\xE2\r\n[Setting]\r\nautologin=1\r\nfullscreen=F11\r\n"),
    };
    for (const QByteArray& bytes : files) {
        TempHome home;
        const QString path = getUserDataDir() + "res/systemset.ini";
        ASSERT_TRUE(writeAll(path, bytes));
        EXPECT_EQ(readSetting("Info", "code", ""), "abc");
        EXPECT_EQ(readSetting("Setting", "fullscreen", ""), "F11");
        WarningCatcher warnings;
        EXPECT_FALSE(writeSetting("Setting", "autologin", "0"));
        EXPECT_EQ(readAll(path), bytes);
        EXPECT_TRUE(warnings.all().contains(settingsFilePath())) << warnings.all().toStdString();
    }
}

TEST(SettingsStore, AUtf16FileWithByteOrderMarkIsReadAndWrittenBackAsUtf16)
{
    TempHome home;
    const QString path = getUserDataDir() + "res/systemset.ini";
    const QString text =
        "[Info]\r\ncode=测试玩家\r\nrem=1\r\n[Setting]\r\nautologin=0\r\nfullscreen=F11\r\n";
    QStringEncoder toUtf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    ASSERT_TRUE(writeAll(path, toUtf16.encode(text)));
    EXPECT_EQ(readSetting("Info", "code", ""), "测试玩家");
    ASSERT_TRUE(writeSetting("Setting", "autologin", "1"));

    const QByteArray bytes = readAll(path);
    ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
    QStringDecoder fromUtf16(QStringConverter::Utf16LE);
    const QString written = fromUtf16.decode(bytes.mid(2));
    EXPECT_FALSE(fromUtf16.hasError());
    for (const char* line :
         {"code=测试玩家\r\n", "rem=1\r\n", "autologin=1\r\n", "fullscreen=F11\r\n"})
        EXPECT_TRUE(written.contains(QString::fromUtf8(line))) << written.toStdString();
}

TEST(SettingsStore, CommentLinesAtTheEndOfTheFileAreKept)
{
    TempHome home;
    const QString path = getUserDataDir() + "res/systemset.ini";
    ASSERT_TRUE(writeAll(path, kDefaultFile + "; keep me\r\n# and me\r\n"));
    ASSERT_TRUE(writeSetting("Setting", "autologin", "1"));
    const QByteArray text = readAll(path);
    EXPECT_TRUE(text.endsWith("fullscreen=F11\r\n; keep me\r\n# and me\r\n")) << text.constData();
    EXPECT_EQ(readSetting("Setting", "autologin", "0"), "1");
}

TEST(SettingsStore, AnEntryThatWouldNotStayOneLineIsRefused)
{
    struct Case
    {
        const char* section;
        const char* key;
        QString value;
    };
    const Case cases[] = {
        {"Setting", "screenshots", "Ctrl+A\r\n[Update]\r\nmaxdownload=99999999999"},
        {"Setting", "screenshots", "F10\nautologin=1"},
        {"Setting", "screenshots", QString("F10") + QChar(0) + "x"},
        {"Setting", "auto\nlogin", "1"},
        {"Set\rting", "autologin", "1"},
    };
    for (const Case& c : cases) {
        TempHome home;
        const QString path = getUserDataDir() + "res/systemset.ini";
        ASSERT_TRUE(writeAll(path, kDefaultFile));
        WarningCatcher warnings;
        EXPECT_FALSE(writeSetting(c.section, c.key, c.value)) << c.value.toStdString();
        EXPECT_EQ(readAll(path), kDefaultFile);
        EXPECT_TRUE(warnings.all().contains("line break")) << warnings.all().toStdString();
    }
    // Blanks and line ends around a value are trimmed as ever, not refused.
    TempHome home;
    ASSERT_TRUE(writeAll(getUserDataDir() + "res/systemset.ini", kDefaultFile));
    EXPECT_TRUE(writeSetting("Setting", "fullscreen", " F9\r\n"));
    EXPECT_EQ(readSetting("Setting", "fullscreen", ""), "F9");
}
