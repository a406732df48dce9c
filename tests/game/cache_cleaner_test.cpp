// The cache cleaner on real files in a temporary folder: what it deletes,
// what it keeps (desktop.ini and the folders above it, anything a link
// points to, mounts inside it), entries it cannot delete, a folder swapped
// for a link or moved away while it works, a very deep tree, and its one
// worker at a time.
#include "game/cache_cleaner.h"

#include "private_tmpfs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

#if defined(__has_feature)
#define KESTRANE_HAS_ADDRESS_SANITIZER __has_feature(address_sanitizer)
#else
#define KESTRANE_HAS_ADDRESS_SANITIZER 0
#endif

// Readable failures: gtest would print a QString as its UTF-16 units.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

void writeFile(const QString& path, const QByteArray& content = "x")
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

void makeReadOnly(const QString& path)
{
    fs::permissions(path.toStdString(),
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
}

// Every path under `root`, relative and sorted, links not followed.
QStringList treeOf(const QString& root)
{
    QStringList paths;
    for (const auto& entry : fs::recursive_directory_iterator(root.toStdString()))
        paths << QDir(root).relativeFilePath(QString::fromStdString(entry.path().string()));
    paths.sort();
    return paths;
}

// The trace lines of the cleaner while it lives.
class TraceCapture
{
public:
    TraceCapture()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("kestrane.game.cache.debug=true"));
        s_lines.clear();
        m_previous = qInstallMessageHandler(&TraceCapture::handle);
    }
    ~TraceCapture()
    {
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QString());
    }
    static QStringList lines() { return s_lines; }

private:
    static void handle(QtMsgType, const QMessageLogContext& context, const QString& message)
    {
        if (QLatin1String(context.category) == QLatin1String("kestrane.game.cache"))
            s_lines << message;
    }
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

// A mount namespace of this test alone: its mounts never reach the machine's.
QString withPrivateMounts()
{
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return QStringLiteral("no private mounts: %1")
            .arg(QString::fromLocal8Bit(std::strerror(errno)));
    return {};
}

// Removes a tree too deep for QTemporaryDir's own cleaning.
struct DeepTreeRemover
{
    QString path;
    ~DeepTreeRemover()
    {
        QProcess::execute(QStringLiteral("rm"),
                          {QStringLiteral("-rf"), QStringLiteral("--one-file-system"), path});
    }
};

long peakMemoryKiB()
{
    rusage usage = {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST(CacheCleaner, EmptiesTheFolderButKeepsDesktopIniWithItsFoldersAndTheFolderItself)
{
    QTemporaryDir temp;
    const QString cache = temp.filePath(QStringLiteral("Cache"));
    writeFile(cache + QStringLiteral("/index"));
    writeFile(cache + QStringLiteral("/.hidden"));
    writeFile(cache + QStringLiteral("/Cache_Data/data_0"));
    writeFile(cache + QStringLiteral("/Cache_Data/f_000001"));
    writeFile(cache + QStringLiteral("/read-only"));
    makeReadOnly(cache + QStringLiteral("/read-only"));
    writeFile(cache + QStringLiteral("/locked/inside"));
    makeReadOnly(cache + QStringLiteral("/locked"));
    writeFile(cache + QStringLiteral("/a/b/Desktop.INI"));
    writeFile(cache + QStringLiteral("/a/b/gone"));
    writeFile(cache + QStringLiteral("/a/gone-too"));
    writeFile(cache + QStringLiteral("/DESKTOP.ini/kept-with-the-folder"));

    ASSERT_TRUE(CacheCleaner::cleanFolder(cache));

    EXPECT_EQ(treeOf(cache),
              (QStringList{QStringLiteral("DESKTOP.ini"),
                           QStringLiteral("DESKTOP.ini/kept-with-the-folder"), QStringLiteral("a"),
                           QStringLiteral("a/b"), QStringLiteral("a/b/Desktop.INI")}));
}

TEST(CacheCleaner, RemovesLinksAsLinksAndNeverTouchesWhatTheyPointTo)
{
    QTemporaryDir temp;
    const QString cache = temp.filePath(QStringLiteral("Cache"));
    const QString outside = temp.filePath(QStringLiteral("outside"));
    writeFile(outside + QStringLiteral("/save.dat"), "progress");
    writeFile(outside + QStringLiteral("/read-only"));
    makeReadOnly(outside + QStringLiteral("/read-only"));
    QDir().mkpath(cache);
    fs::create_directory_symlink(outside.toStdString(),
                                 (cache + QStringLiteral("/to-folder")).toStdString());
    fs::create_symlink((outside + QStringLiteral("/read-only")).toStdString(),
                       (cache + QStringLiteral("/to-file")).toStdString());
    fs::create_symlink((outside + QStringLiteral("/missing")).toStdString(),
                       (cache + QStringLiteral("/dangling")).toStdString());

    ASSERT_TRUE(CacheCleaner::cleanFolder(cache));

    EXPECT_EQ(treeOf(cache), QStringList{});
    EXPECT_EQ(treeOf(outside),
              (QStringList{QStringLiteral("read-only"), QStringLiteral("save.dat")}));
    QFile save(outside + QStringLiteral("/save.dat"));
    ASSERT_TRUE(save.open(QIODevice::ReadOnly));
    EXPECT_EQ(save.readAll(), "progress");
    // Not made writable through the link.
    EXPECT_EQ(fs::status((outside + QStringLiteral("/read-only")).toStdString()).permissions() &
                  fs::perms::owner_write,
              fs::perms::none);
}

TEST(CacheCleaner, EveryEntryThatCannotBeDeletedStaysWithOneTraceLine)
{
    QTemporaryDir temp;
    const QString cache = temp.filePath(QStringLiteral("Cache"));
    writeFile(cache + QStringLiteral("/sub/pinned"));
    writeFile(cache + QStringLiteral("/sub/other"));
    const QString pinned = cache + QStringLiteral("/sub/pinned");
    const QString frozen = cache + QStringLiteral("/sub/frozen");
    QDir().mkpath(frozen);
    // Immutable: not even the superuser may delete them.
    if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), pinned, frozen}) != 0)
        GTEST_SKIP() << "chattr +i is not available here";
    struct Unpin
    {
        QStringList paths;
        ~Unpin()
        {
            QProcess::execute(QStringLiteral("chattr"), QStringList{QStringLiteral("-i")} + paths);
        }
    } unpin{{pinned, frozen}};

    QStringList trace;
    {
        TraceCapture capture;
        ASSERT_TRUE(CacheCleaner::cleanFolder(cache));
        trace = TraceCapture::lines();
    }

    EXPECT_EQ(treeOf(cache), (QStringList{QStringLiteral("sub"), QStringLiteral("sub/frozen"),
                                          QStringLiteral("sub/pinned")}));
    QStringList failures = trace.filter(QStringLiteral("删除文件"));
    failures.sort();
    EXPECT_EQ(
        failures,
        (QStringList{QStringLiteral("***********删除文件:frozen失败，错误代码:%1******************")
                         .arg(EPERM),
                     QStringLiteral("***********删除文件:pinned失败，错误代码:%1******************")
                         .arg(EPERM)}));
    EXPECT_TRUE(
        trace.contains(QStringLiteral("开始清理%1文件夹").arg(cache + QStringLiteral("/sub"))));
}

TEST(CacheCleaner, RunsOneWorkerAtATimeAndTellsWhenItIsDone)
{
    QTemporaryDir temp;
    const QString cache = temp.filePath(QStringLiteral("Cache"));
    for (int i = 0; i < 200; ++i)
        writeFile(cache + QStringLiteral("/d%1/f%2").arg(i % 10).arg(i));

    CacheCleaner cleaner;
    QSignalSpy finished(&cleaner, &CacheCleaner::finished);
    ASSERT_TRUE(cleaner.start(cache));
    EXPECT_TRUE(cleaner.isRunning());
    EXPECT_FALSE(cleaner.start(cache));
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_FALSE(cleaner.isRunning());
    EXPECT_EQ(treeOf(cache), QStringList{});

    writeFile(cache + QStringLiteral("/again"));
    ASSERT_TRUE(cleaner.start(cache));
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(finished.count(), 2);
    EXPECT_EQ(treeOf(cache), QStringList{});
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// A folder of the cache swapped for a link to a folder outside in the moment
// between the cleaner listing its parent and entering it: the link goes, the
// folder it points to keeps every file.
TEST(CacheCleaner, AFolderSwappedForALinkDuringTheCleaningIsNotFollowed)
{
    QTemporaryDir temp;
    const QString cache = temp.filePath(QStringLiteral("Cache"));
    const QString outside = temp.filePath(QStringLiteral("outside"));
    const QString movedAside = temp.filePath(QStringLiteral("moved-aside"));
    writeFile(outside + QStringLiteral("/save.dat"), "progress");
    writeFile(outside + QStringLiteral("/deeper/notes"), "notes");
    writeFile(cache + QStringLiteral("/victim/f_000001"));
    writeFile(cache + QStringLiteral("/index"));

    int swaps = 0;
    const auto swapForLink = [&](const QString& folder, const QString& subfolder) {
        if (folder != cache || subfolder != QStringLiteral("victim"))
            return;
        const QString path = folder + u'/' + subfolder;
        ASSERT_EQ(::rename(QFile::encodeName(path).constData(),
                           QFile::encodeName(movedAside).constData()),
                  0);
        ASSERT_EQ(
            ::symlink(QFile::encodeName(outside).constData(), QFile::encodeName(path).constData()),
            0);
        ++swaps;
    };
    ASSERT_TRUE(CacheCleaner::cleanFolder(cache, swapForLink));

    EXPECT_EQ(swaps, 1);
    EXPECT_EQ(treeOf(cache), QStringList{});
    EXPECT_EQ(treeOf(outside),
              (QStringList{QStringLiteral("deeper"), QStringLiteral("deeper/notes"),
                           QStringLiteral("save.dat")}));
    EXPECT_EQ(contentOf(outside + QStringLiteral("/save.dat")), "progress");
    EXPECT_EQ(treeOf(movedAside), QStringList{QStringLiteral("f_000001")});
}

// A folder moved out of the cache while the cleaner is inside it: the way
// back up no longer leads into the cache, so the cleaner stops there rather
// than go on with the cache's names in a folder that is not the cache.
TEST(CacheCleaner, AFolderMovedOutWhileTheCleanerIsInsideEndsTheCleaning)
{
    QTemporaryDir temp;
    const QString cache = temp.filePath(QStringLiteral("Cache"));
    const QString elsewhere = temp.filePath(QStringLiteral("elsewhere"));
    writeFile(cache + QStringLiteral("/a/b/f"));
    writeFile(cache + QStringLiteral("/z/b/f"));
    QDir().mkpath(elsewhere);

    // The first of "a" and "z" entered goes elsewhere; beside it there, the
    // name of the other one, which the cleaner still has to empty.
    QString precious;
    const auto moveOut = [&](const QString& folder, const QString&) {
        if (!precious.isEmpty() || QFileInfo(folder).path() != cache)
            return;
        const QString name = QFileInfo(folder).fileName();
        ASSERT_TRUE(QDir().rename(folder, elsewhere + u'/' + name));
        precious = elsewhere + (name == QStringLiteral("a") ? QStringLiteral("/z/precious")
                                                            : QStringLiteral("/a/precious"));
        writeFile(precious, "keep me");
    };
    QStringList trace;
    {
        TraceCapture capture;
        EXPECT_FALSE(CacheCleaner::cleanFolder(cache, moveOut));
        trace = TraceCapture::lines();
    }
    ASSERT_FALSE(precious.isEmpty());
    EXPECT_EQ(contentOf(precious), "keep me");
    EXPECT_EQ(trace.filter(QStringLiteral("stopped there")).size(), 1)
        << trace.join(u'\n').toStdString();
}

// A bind mount of a folder outside (same file system) and a file system of
// its own, both mounted inside the cache: neither is entered nor emptied,
// and each mount point it cannot remove has its trace line.
TEST(CacheCleaner, MountsInsideTheFolderAreNotEntered)
{
    QTemporaryDir temp;
    const QString cache = temp.filePath(QStringLiteral("Cache"));
    const QString outside = temp.filePath(QStringLiteral("outside"));
    const QString bound = cache + QStringLiteral("/bound");
    writeFile(outside + QStringLiteral("/save.dat"), "progress");
    writeFile(cache + QStringLiteral("/index"));
    QDir().mkpath(bound);
    const QString whyNot = withPrivateMounts();
    if (!whyNot.isEmpty())
        GTEST_SKIP() << whyNot.toStdString();
    ASSERT_EQ(::mount(QFile::encodeName(outside).constData(), QFile::encodeName(bound).constData(),
                      nullptr, MS_BIND, nullptr),
              0)
        << std::strerror(errno);
    struct Unmount
    {
        QByteArray path;
        ~Unmount() { ::umount2(path.constData(), MNT_DETACH); }
    } unmount{QFile::encodeName(bound)};
    const PrivateTmpfs ownFileSystem(cache + QStringLiteral("/tmpfs"), 64 * 1024);
    ASSERT_TRUE(ownFileSystem.isMounted()) << ownFileSystem.whyNot().toStdString();
    writeFile(cache + QStringLiteral("/tmpfs/held"), "held");

    QStringList trace;
    {
        TraceCapture capture;
        ASSERT_TRUE(CacheCleaner::cleanFolder(cache));
        trace = TraceCapture::lines();
    }

    EXPECT_EQ(treeOf(cache), (QStringList{QStringLiteral("bound"), QStringLiteral("bound/save.dat"),
                                          QStringLiteral("tmpfs"), QStringLiteral("tmpfs/held")}));
    EXPECT_EQ(contentOf(outside + QStringLiteral("/save.dat")), "progress");
    EXPECT_EQ(contentOf(cache + QStringLiteral("/tmpfs/held")), "held");
    QStringList failures = trace.filter(QStringLiteral("删除文件"));
    failures.sort();
    EXPECT_EQ(
        failures,
        (QStringList{QStringLiteral("***********删除文件:bound失败，错误代码:%1******************")
                         .arg(EBUSY),
                     QStringLiteral("***********删除文件:tmpfs失败，错误代码:%1******************")
                         .arg(EBUSY)}));
}

// Ten thousand folders one inside the other, a file in each: far beyond the
// longest path the system takes and the number of files a process may hold
// open. Everything goes, in little memory.
TEST(CacheCleaner, EmptiesATreeOfAnyDepth)
{
    constexpr int kDepth = 10000;
    QTemporaryDir temp;
    const QString cache = temp.filePath(QStringLiteral("Cache"));
    QDir().mkpath(cache);
    const DeepTreeRemover remover{cache};
    // In memory where it can be: the disk's journal would make this slow, not different.
    const PrivateTmpfs inMemory(cache, 256 * 1024 * 1024);
    int fd = ::open(QFile::encodeName(cache).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    for (int level = 0; level < kDepth && fd >= 0; ++level) {
        const int file = ::openat(fd, "f_000001", O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(file, 0);
        ::close(file);
        ASSERT_EQ(::mkdirat(fd, "d", 0700), 0);
        const int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = next;
    }
    ASSERT_GE(fd, 0);
    ::close(fd);

    // Far fewer open files than levels: one open folder a level would not do.
    rlimit files = {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &files), 0);
    const rlimit few = {64, files.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &few), 0);
    const long before = peakMemoryKiB();
    bool cleaned = false;
    QStringList trace;
    {
        TraceCapture capture;
        QLoggingCategory::setFilterRules(QStringLiteral("kestrane.game.cache.debug=false"));
        cleaned = CacheCleaner::cleanFolder(cache);
        trace = TraceCapture::lines();
    }
    ::setrlimit(RLIMIT_NOFILE, &files);
    EXPECT_TRUE(cleaned);
    EXPECT_EQ(QDir(cache).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                    QDir::System),
              QStringList{});
    EXPECT_EQ(trace, QStringList{});
    // The cleaner's own bookkeeping grows with the depth by a name a level.
    // AddressSanitizer holds freed memory back on purpose: no measure there.
#if !defined(__SANITIZE_ADDRESS__) && !KESTRANE_HAS_ADDRESS_SANITIZER
    EXPECT_LT(peakMemoryKiB() - before, 32 * 1024);
#else
    (void)before;
#endif
}

} // namespace
