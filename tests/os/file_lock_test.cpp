#include "os/file_lock.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

// flock locks belong to an open file, so two FileLocks in one process
// contend just as two processes do.
TEST(FileLock, SharedHoldersKeepAnExclusiveOneOutUntilTheLastGoes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("in-use.lock"));

    auto first = std::make_unique<FileLock>(path, FileLock::Open::CreateIfMissing);
    ASSERT_TRUE(first->tryLock(FileLock::Mode::Shared));
    auto second = std::make_unique<FileLock>(path, FileLock::Open::ExistingOnly);
    EXPECT_TRUE(second->tryLock(FileLock::Mode::Shared));

    FileLock writer(path, FileLock::Open::ExistingOnly);
    ASSERT_TRUE(writer.isOpen());
    EXPECT_FALSE(writer.tryLock(FileLock::Mode::Exclusive));
    first.reset();
    EXPECT_FALSE(writer.tryLock(FileLock::Mode::Exclusive)) << "one shared holder is left";
    second.reset();
    EXPECT_TRUE(writer.tryLock(FileLock::Mode::Exclusive));

    FileLock late(path, FileLock::Open::ExistingOnly);
    EXPECT_FALSE(late.tryLock(FileLock::Mode::Shared));
    EXPECT_FALSE(late.tryLock(FileLock::Mode::Exclusive));
}

// What each way of opening does with a missing file and with a link planted
// at the path (the link points at a file that does not exist yet).
TEST(FileLock, OpensOnlyWhatItsOpeningAllows)
{
    struct Case
    {
        const char* name;
        FileLock::Open open;
        bool planted; // a link at the path
        bool opens;
        bool targetAppears; // the link's target got created
    };
    const Case cases[] = {
        {"existing only, nothing there", FileLock::Open::ExistingOnly, false, false, false},
        {"create, nothing there", FileLock::Open::CreateIfMissing, false, true, false},
        {"create replacing what is no file, nothing there",
         FileLock::Open::CreateReplacingNonRegular, false, true, false},
        {"create, a link there", FileLock::Open::CreateIfMissing, true, true, true},
        // The link goes as a link: a new lock file takes its place.
        {"create replacing what is no file, a link there",
         FileLock::Open::CreateReplacingNonRegular, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("job.lock"));
        const QString target = dir.filePath(QStringLiteral("elsewhere"));
        if (c.planted) {
            ASSERT_TRUE(QFile::link(target, path));
        }
        {
            FileLock lock(path, c.open);
            EXPECT_EQ(lock.isOpen(), c.opens);
            EXPECT_EQ(lock.tryLock(FileLock::Mode::Exclusive), c.opens);
            if (c.open == FileLock::Open::CreateReplacingNonRegular) {
                EXPECT_EQ(lock.replacedEntry(), c.planted ? "a link" : "");
            }
        }
        EXPECT_EQ(QFileInfo(path).isSymLink(),
                  c.planted && c.open != FileLock::Open::CreateReplacingNonRegular);
        EXPECT_EQ(QFileInfo::exists(target), c.targetAppears);
        if (!c.planted) {
            EXPECT_EQ(QFileInfo::exists(path), c.opens);
        }
    }
}
