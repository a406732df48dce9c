#include "os/file_lock.h"
#include "os/safe_file_replace.h"
#include "os/stale_temporaries.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString kPrefix = QStringLiteral(".kestrane.");

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

mode_t modeOf(const QString& path)
{
    struct stat info = {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

QStringList temporariesIn(const QString& folder)
{
    return QDir(folder).entryList({kPrefix + "*"}, QDir::AllEntries | QDir::Hidden | QDir::System);
}
} // namespace

// Only our own unlocked regular files of the exact naming go; look-alikes,
// links (and what they point at), folders, pipes and a temporary that a
// live writer holds stay.
TEST(StaleTemporaries, OnlyUnheldRegularFilesOfTheExactNamingAreRemoved)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    const QString outside = folder + "/outside";
    ASSERT_TRUE(writeFile(outside, "outside"));
    ASSERT_TRUE(writeFile(folder + "/" + kPrefix + "Ab12Cd", QByteArray(100000, 'k')));
    ASSERT_TRUE(writeFile(folder + "/" + kPrefix + "zzzzzz", {}));
    const QStringList kept = {
        kPrefix + "Ab12C",  kPrefix + "Ab12Cde", kPrefix + "Ab-2Cd", "kestrane.Ab12Cd",
        kPrefix + "Link01", kPrefix + "Folder",  kPrefix + "Pipe01", kPrefix + "Live01",
    };
    for (const QString& name : kept.first(4))
        ASSERT_TRUE(writeFile(folder + "/" + name, "look-alike"));
    ASSERT_TRUE(QFile::link(outside, folder + "/" + kPrefix + "Link01"));
    ASSERT_TRUE(QDir().mkpath(folder + "/" + kPrefix + "Folder"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "/" + kPrefix + "Pipe01").constData(), 0600), 0);
    const QString live = folder + "/" + kPrefix + "Live01";
    ASSERT_TRUE(writeFile(live, "being written"));
    // Locks belong to an open file: this one contends as another process would.
    FileLock writer(live, FileLock::Open::ExistingOnly);
    ASSERT_TRUE(writer.tryLock(FileLock::Mode::Exclusive));

    QStringList removed = removeStaleTemporaries(folder, kPrefix);
    removed.sort();
    EXPECT_EQ(removed, (QStringList{kPrefix + "Ab12Cd", kPrefix + "zzzzzz"}));
    QStringList left = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                              QDir::NoDotAndDotDot);
    QStringList expected = kept + QStringList{"outside"};
    left.sort();
    expected.sort();
    EXPECT_EQ(left, expected);
    EXPECT_EQ(readFile(outside), "outside");
    EXPECT_TRUE(removeStaleTemporaries(folder + "/missing", kPrefix).isEmpty());
}

// A replacement killed mid-copy: while the copying process lives its
// temporary is locked and stays; once it is killed the next sweep removes
// it, and the target is still the old file.
TEST(StaleTemporaries, AReplacementKilledMidCopyLeavesNothingAfterTheNextSweep)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.path() + "/kestrane";
    const QString source = dir.path() + "/source";
    ASSERT_TRUE(writeFile(target, "the installed launcher"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(source).constData(), 0600), 0);

    QProcess copier;
    copier.start(LOCKED_COPY_HELPER, {source, target});
    ASSERT_TRUE(copier.waitForStarted());
    // Opening the pipe waits for the copier to open it. A write of twice the
    // pipe's room returns only once the copier has read from it, by then
    // into its locked temporary.
    const int pipe = ::open(QFile::encodeName(source).constData(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(pipe, 0);
    const QByteArray chunk(256 * 1024, 'n');
    ASSERT_EQ(::write(pipe, chunk.constData(), size_t(chunk.size())), chunk.size());

    ASSERT_EQ(temporariesIn(dir.path()).size(), 1);
    EXPECT_TRUE(removeStaleTemporaries(dir.path(), kPrefix).isEmpty()) << "its writer lives";
    EXPECT_EQ(temporariesIn(dir.path()).size(), 1);

    copier.kill();
    ASSERT_TRUE(copier.waitForFinished());
    ::close(pipe);
    const QStringList left = temporariesIn(dir.path());
    ASSERT_EQ(left.size(), 1);
    EXPECT_GT(QFileInfo(dir.path() + "/" + left[0]).size(), 0);
    EXPECT_EQ(removeStaleTemporaries(dir.path(), kPrefix), left);
    EXPECT_TRUE(temporariesIn(dir.path()).isEmpty());
    EXPECT_EQ(readFile(target), "the installed launcher");
}

// The whole-file writer behind the settings keeps what QSaveFile kept: the
// file's permissions, a link and the file it points at, the umask for a new
// file; and it leaves no temporary behind.
TEST(SafeFileReplace, WriteFileSafelyKeepsPermissionsAndLinks)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.path() + "/systemset.ini";
    ASSERT_TRUE(writeFile(file, "old"));
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0604), 0);
    ASSERT_TRUE(writeFileSafely(file, "new"));
    EXPECT_EQ(readFile(file), "new");
    EXPECT_EQ(modeOf(file), 0604u);

    const QString link = dir.path() + "/link.ini";
    ASSERT_TRUE(QFile::link(file, link));
    ASSERT_TRUE(writeFileSafely(link, "through the link"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readFile(file), "through the link");

    const mode_t old = ::umask(027);
    const bool written = writeFileSafely(dir.path() + "/new.ini", "fresh").ok();
    ::umask(old);
    ASSERT_TRUE(written);
    EXPECT_EQ(modeOf(dir.path() + "/new.ini"), 0640u);

    const Result<void> missingFolder = writeFileSafely(dir.path() + "/missing/x.ini", "x");
    ASSERT_FALSE(missingFolder);
    EXPECT_EQ(missingFolder.failure().code, ENOENT);
    EXPECT_EQ(missingFolder.reason(), QString::fromLocal8Bit(std::strerror(ENOENT)));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}
