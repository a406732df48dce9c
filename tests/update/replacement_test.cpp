/*
 * Tests the replace-mode checks and copy. checkReplaceTarget accepts only a path that names an
 * entry directly inside the user-data folder, and returns its canonical path.
 * replaceInstalledExecutable copies the running test program over such a target and logs its
 * digest and version; otherwise it logs a failure code and leaves files alone. The fixture builds
 * a res subfolder and two symbolic links from the user-data folder to a folder outside it, so
 * paths that only look as if they stay inside can be tried.
 */
#include "update/replacement.h"
#include "update/update_log_texts.h"
#include "update_log_reader.h"

#include "core/digests.h"
#include "core/settings_store.h"
#include "core/update_log.h"
#include "file_size_limit.h"
#include "os/elf_version_note.h"
#include "temp_home.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cerrno>

namespace {
using namespace UpdateLogText;

class ReplaceTargetTest : public ::testing::Test
{
protected:
    ReplaceTargetTest()
    {
        QDir().mkpath(userData + "res");
        QDir().mkpath(home.path() + "/elsewhere/sub");
        QFile::link(home.path() + "/elsewhere", userData + "link");
        QFile::link(home.path() + "/elsewhere/sub", userData + "deeplink");
    }

    TempHome home;
    // home is declared before userData, so it is constructed first and already exists when this
    // initializer calls getUserDataDir().
    const QString userData = getUserDataDir(); // ends with "/"
};
} // namespace

TEST_F(ReplaceTargetTest, OnlyAFileDirectlyInTheUserDataFolderIsAccepted)
{
    const QString resolved = QDir(userData).canonicalPath();
    struct Case
    {
        QString target;
        int error;
        QString path;
    };
    // An accepted target yields error 0 and its canonical path; a refused one yields its error and
    // an empty path. In these cases ENOENT goes with empty text or a missing parent, and EACCES
    // with anything that does not resolve to an entry directly inside the folder.
    const Case cases[] = {
        {userData + "kestrane", 0, resolved + "/kestrane"},
        {userData + "name with blanks", 0, resolved + "/name with blanks"},
        {userData + "res/../kestrane", 0, resolved + "/kestrane"},
        {"", ENOENT, ""},
        {userData + "missing/kestrane", ENOENT, ""},
        {"kestrane", EACCES, ""}, // relative: would depend on the working folder
        {userData + "res/kestrane", EACCES, ""},
        {home.path() + "/kestrane", EACCES, ""},
        {"/etc/passwd", EACCES, ""},
        {userData, EACCES, ""}, // the folder itself
        {userData + "..", EACCES, ""},
        {userData + ".", EACCES, ""},
        {userData + "link/kestrane", EACCES, ""},
        // Resolved by the system, ".." after a link leaves the folder even
        // though the text seems to stay inside it.
        {userData + "deeplink/../kestrane", EACCES, ""},
    };
    for (const Case& c : cases) {
        const Result<QString> checked = checkReplaceTarget(c.target, userData);
        // A success counts as code 0 and a failure as its code, so one comparison covers both
        // outcomes; the target is printed to name the failing case.
        EXPECT_EQ(checked ? 0 : checked.failure().code, c.error) << c.target.toStdString();
        EXPECT_EQ(checked ? *checked : QString(), c.path) << c.target.toStdString();
    }
    // When the user-data folder itself does not exist the answer is EACCES, not ENOENT, even
    // though the target text is well formed.
    const Result<QString> noFolder =
        checkReplaceTarget(userData + "kestrane", home.path() + "/no-such-folder/");
    ASSERT_FALSE(noFolder);
    EXPECT_EQ(noFolder.failure().code, EACCES);
}

TEST_F(ReplaceTargetTest, ReplaceModeCopiesItselfAndLogsDigestAndVersion)
{
    const QString target = userData + "kestrane";
    ASSERT_TRUE(writeAll(target, "old build"));
    // The copy comes from the running test executable itself, so afterwards the target must match
    // it byte for byte and be executable by its owner.
    replaceInstalledExecutable(target);
    const QString self = QCoreApplication::applicationFilePath();
    EXPECT_EQ(readAll(target), readAll(self));
    EXPECT_TRUE(QFile::permissions(target) & QFile::ExeOwner);
    EXPECT_EQ(readUpdateLogTexts(),
              (QStringList{installedDigest(getFileMd5(self)),
                           updateSuccess(getFileVersionText(self)), kLogSeparator}));
}

TEST_F(ReplaceTargetTest, RefusedTargetsAreLoggedAndLeftAlone)
{
    const QString outside = home.path() + "/elsewhere/kestrane";
    ASSERT_TRUE(writeAll(outside, "not to be touched"));
    const std::pair<QString, int> cases[] = {
        {outside, EACCES},
        {userData + "link/kestrane", EACCES},
        {userData + "missing/kestrane", ENOENT},
        {"", ENOENT},
    };
    for (const auto& [target, error] : cases) {
        // The log is removed before each attempt, so it holds exactly that attempt's failure line
        // and separator.
        QFile::remove(updateLogPath());
        replaceInstalledExecutable(target);
        EXPECT_EQ(readUpdateLogTexts(), (QStringList{updateFailure(error), kLogSeparator}))
            << target.toStdString();
    }
    EXPECT_EQ(readAll(outside), "not to be touched");
    // Only the planted file and sub remain in the folder the link points to, so nothing was
    // written through the link; hidden entries are listed too.
    EXPECT_EQ(QDir(home.path() + "/elsewhere")
                  .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{"kestrane", "sub"}));
    EXPECT_FALSE(QDir(userData + "missing").exists());
}

TEST_F(ReplaceTargetTest, AFullDiskLeavesTheInstalledExecutableWhole)
{
    const QString target = userData + "kestrane";
    ASSERT_TRUE(writeAll(target, "old build"));
    {
        // The limit lasts only for this block, so the reads and checks below run without it.
        const FileSizeLimit fullDisk(4096); // far smaller than this program
        replaceInstalledExecutable(target);
    }
    EXPECT_EQ(readAll(target), "old build");
    EXPECT_EQ(readUpdateLogTexts(), (QStringList{updateFailure(EFBIG), kLogSeparator}));
    // Hidden entries are included so that a dot-named temporary would show up here.
    EXPECT_EQ(QDir(userData).entryList(QDir::Files | QDir::Hidden), QStringList{"kestrane"})
        << "no temporary file is left behind";
}
