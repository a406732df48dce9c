/*
 * Tests the start of the update process. It starts a given program with only "-d" and logs the
 * separator and the begin-update line. A log over the size limit is deleted before these lines are
 * written.
 */
#include "update/update_log_texts.h"
#include "update/update_process.h"
#include "update_log_reader.h"

#include "core/settings_store.h"
#include "core/update_log.h"
#include "temp_home.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

TEST(StartUpdateProcess, LogsTheRunAndStartsTheUpdateModeCommandLine)
{
    TempHome home;
    // The res folder under the user data folder is created so the log can be written there.
    QDir().mkpath(getUserDataDir() + "res");
    const QString out = home.path() + "/argv.txt";
    // The recorder program started below writes its arguments to the file named here, and the test
    // reads that file back to see the full command line.
    qputenv("ARGV_RECORDER_OUT", QFile::encodeName(out));
    ASSERT_TRUE(startUpdateProcessFrom(ARGV_RECORDER));
    EXPECT_EQ(waitForCompleteFile(out), "-d\n"); // the whole command line, nothing in front
    EXPECT_EQ(readUpdateLogTexts(),
              (QStringList{kLogSeparator, QString::fromUtf16(UpdateLogText::kBeginUpdate)}));
    qunsetenv("ARGV_RECORDER_OUT");
}

TEST(StartUpdateProcess, DeletesALogLargerThanTenMebibytesFirst)
{
    TempHome home;
    QDir().mkpath(getUserDataDir() + "res");
    const QString log = updateLogPath();
    const QByteArray begin = QByteArray(kLogSeparator) + "\n";
    // A log of exactly kUpdateLogSizeLimit bytes stays, and the run adds its two lines, so it
    // grows past the limit. At limit + 1 it is deleted first, so only those two new lines remain,
    // far under 1000 bytes.
    for (const qint64 size : {kUpdateLogSizeLimit, kUpdateLogSizeLimit + 1}) {
        QFile file(log);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_TRUE(file.resize(size));
        file.close();
        startUpdateProcessFrom("/bin/true");
        const qint64 after = QFileInfo(log).size();
        if (size == kUpdateLogSizeLimit) {
            EXPECT_GT(after, size) << "a log of exactly the limit is kept";
        } else {
            EXPECT_LT(after, 1000) << "a larger log starts over";
            EXPECT_EQ(
                readUpdateLogTexts(),
                (QStringList{kLogSeparator, QString::fromUtf16(UpdateLogText::kBeginUpdate)}));
        }
    }
}
