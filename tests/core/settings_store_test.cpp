#include "core/settings_store.h"
#include "core/string_table.h"
#include "file_size_limit.h"
#include "private_tmpfs.h"
#include "temp_home.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringDecoder>
#include <QStringEncoder>

#include <fcntl.h>
#include <future>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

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

// Lowers CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH from this thread's
// effective capabilities while it lives, so that file modes hold for root
// too (capabilities are per thread; the store runs on this one).
class WithoutFileModeOverride
{
public:
    WithoutFileModeOverride()
    {
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_lowered = ::syscall(SYS_capset, &m_header, lowered) == 0;
    }
    ~WithoutFileModeOverride()
    {
        if (m_lowered)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    WithoutFileModeOverride(const WithoutFileModeOverride&) = delete;
    WithoutFileModeOverride& operator=(const WithoutFileModeOverride&) = delete;

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2] = {};
    bool m_lowered = false;
};

// Whether process `pid` waits for a file lock another holds (/proc/locks
// lists waiters with "->").
bool waitsForALock(qint64 pid)
{
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : locks.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 5 && fields[1] == "->" && fields[5] == QByteArray::number(pid))
            return true;
    }
    return false;
}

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

// Files and entries the fuzzer found where a reported write did not read
// back. Each write either reads back with every other value as it was, or is
// refused with the file untouched.
TEST(SettingsStore, AReportedWriteAlwaysReadsBack)
{
    struct Case
    {
        const char* what;
        QByteArray file;
        QString section;
        bool written;
        const char* otherSection;
        const char* otherKey;
    };
    const Case cases[] = {
        // Lines that end in a lone CR: a comment line for one reader, a
        // comment and a key for the parser, copied again below the new section.
        {"lone CR line ends", QByteArray("; ke\x01\x02st\r\x02[]xB\rA=\n"),
         QStringLiteral("y\uFFFD\uFFFD"), true, "", "A"},
        {"lone CR line ends, plain names", QByteArray("; note\r[Setting]\rfullscreen=F11\r"),
         QStringLiteral("Setting"), true, "Setting", "fullscreen"},
        // A section line without its "]": the parser files the next key under
        // a name that holds a line break ("Setting ;\nfullscreen"), which no
        // written file can keep.
        {"unclosed section line",
         QByteArray("[Info]\r\ncode=abc\r\n[Setting ;\nfullscreen=F11\r\n"),
         QStringLiteral("Setting"), false, "Setting ;\nfullscreen", "fullscreen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempHome home;
        const QString path = home.path() + "/systemset.ini";
        ASSERT_TRUE(writeAll(path, c.file));
        const QString other = readProfileString(path, c.otherSection, c.otherKey, "missing");
        const Result<void> written = writeProfileString(path, c.section, "A", "x");
        EXPECT_EQ(written.ok(), c.written);
        if (c.written) {
            EXPECT_EQ(readProfileString(path, c.section, "A", "missing"), "x");
        } else {
            EXPECT_EQ(readAll(path), c.file);
            EXPECT_FALSE(written.reason().isEmpty());
        }
        EXPECT_EQ(readProfileString(path, c.otherSection, c.otherKey, "missing"), other);
    }
}

// A file the player cannot read is never written over; root, who could read
// it, is made to meet the file's mode here.
TEST(SettingsStore, AFileThePlayerCannotReadIsNeverWrittenOver)
{
    TempHome home;
    const QString path = getUserDataDir() + "res/systemset.ini";
    ASSERT_TRUE(writeAll(path, kDefaultFile));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0200), 0);
    {
        const WithoutFileModeOverride asThePlayer;
        ASSERT_FALSE(QFile(path).open(QIODevice::ReadOnly)) << "the file is still readable";
        WarningCatcher warnings;
        const Result<void> written = writeSetting("Setting", "autologin", "1");
        EXPECT_FALSE(written);
        EXPECT_TRUE(written.reason().contains(QString::fromUtf8("无法读取设置文件")))
            << written.reason().toStdString();
        EXPECT_TRUE(warnings.all().contains(settingsFilePath())) << warnings.all().toStdString();
        EXPECT_EQ(readSetting("Setting", "fullscreen", "fallback"), "fallback");
    }
    EXPECT_EQ(readAll(path), kDefaultFile);
}

// A FIFO, a folder or a device at the settings path reads as no file and
// is never written; nothing waits for a writer that never comes.
TEST(SettingsStore, WhatIsNoRegularFileIsRefusedWithoutWaiting)
{
    TempHome home;
    const QString path = getUserDataDir() + "res/systemset.ini";
    ASSERT_TRUE(QDir().mkpath(getUserDataDir() + "res"));
    const QByteArray fifo = QFile::encodeName(path);
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    auto read = std::async(std::launch::async,
                           [] { return readSetting("Setting", "fullscreen", "fallback"); });
    auto write = std::async(std::launch::async,
                            [] { return writeSetting("Setting", "fullscreen", "F9").reason(); });
    const bool answered = read.wait_for(std::chrono::seconds(20)) == std::future_status::ready &&
                          write.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    if (!answered) {
        // Lets a reader stuck in its open go, so that the test can end.
        for (int i = 0; i < 2; ++i)
            ::close(::open(fifo.constData(), O_WRONLY | O_NONBLOCK));
    }
    ASSERT_TRUE(answered) << "the settings store waits on a FIFO";
    EXPECT_EQ(read.get(), "fallback");
    EXPECT_EQ(write.get(), QString::fromUtf8("设置文件不是普通文件"));
    struct stat info = {};
    ASSERT_EQ(::lstat(fifo.constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));

    for (const QString& other : {QStringLiteral("/dev/zero"), home.path()}) {
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(QFile::link(other, path));
        EXPECT_EQ(readSetting("Setting", "fullscreen", "fallback"), "fallback");
        EXPECT_FALSE(writeSetting("Setting", "fullscreen", "F9")) << other.toStdString();
        EXPECT_TRUE(QFileInfo(path).isSymLink());
    }
}

// Two launchers save at once: the second waits for the first's lock, so both
// values are kept. The first is held between its read and its write, where
// an unlocked second writer would slip in and then be written over.
TEST(SettingsStore, TwoWritersAtOnceKeepEachOthersValues)
{
    TempHome home;
    const QString path = home.path() + "/systemset.ini";
    ASSERT_TRUE(writeAll(path, kDefaultFile));
    QProcess first;
    first.start(PROFILE_WRITER, {"--hold", path, "Setting", "autostart", "1"});
    ASSERT_TRUE(first.waitForReadyRead(10000));
    ASSERT_EQ(first.readLine().trimmed(), "read");

    QProcess second;
    second.start(PROFILE_WRITER, {path, "Setting", "autologin", "1"});
    ASSERT_TRUE(second.waitForStarted(10000));
    // It either waits for the lock or (unlocked) writes and ends at once.
    const QDeadlineTimer deadline(20000);
    while (!second.waitForFinished(20) && !waitsForALock(second.processId()))
        ASSERT_FALSE(deadline.hasExpired()) << "the second writer neither waits nor ends";

    first.write("\n");
    ASSERT_TRUE(first.waitForFinished(10000));
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(readProfileString(path, "Setting", "autostart", "lost"), "1");
    EXPECT_EQ(readProfileString(path, "Setting", "autologin", "lost"), "1");
    EXPECT_EQ(readProfileString(path, "Setting", "fullscreen", "lost"), "F11");
}
