// The cache cleaner on real files in a temporary folder: what it deletes,
// what it keeps (desktop.ini and the folders above it, anything a link
// points to), a file it cannot delete, and its one worker at a time.
#include "game/cache_cleaner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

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

TEST(CacheCleaner, AFileThatCannotBeDeletedStaysWithOneTraceLine)
{
    QTemporaryDir temp;
    const QString cache = temp.filePath(QStringLiteral("Cache"));
    writeFile(cache + QStringLiteral("/sub/pinned"));
    writeFile(cache + QStringLiteral("/sub/other"));
    const QString pinned = cache + QStringLiteral("/sub/pinned");
    // Immutable: not even the superuser may delete it.
    if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), pinned}) != 0)
        GTEST_SKIP() << "chattr +i is not available here";
    struct Unpin
    {
        QString path;
        ~Unpin() { QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path}); }
    } unpin{pinned};

    QStringList trace;
    {
        TraceCapture capture;
        ASSERT_TRUE(CacheCleaner::cleanFolder(cache));
        trace = TraceCapture::lines();
    }

    EXPECT_EQ(treeOf(cache), (QStringList{QStringLiteral("sub"), QStringLiteral("sub/pinned")}));
    EXPECT_EQ(
        trace.filter(QStringLiteral("删除文件")),
        QStringList{QStringLiteral("***********删除文件:pinned失败，错误代码:%1******************")
                        .arg(EPERM)});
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

} // namespace
