/*
 * Checks that StartProcess gives the program its whole command line, spaces and shell characters
 * included, as one argument, and fails for a missing program.
 */
#include "os/process_start.h"
#include "temp_home.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>

namespace {
QByteArray WaitForFile(const QString& path)
{
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        const QByteArray bytes = ReadAll(path);
        // A trailing newline means the file is written out; until the 10 s deadline it polls every
        // 20 ms, then gives empty.
        if (bytes.endsWith('\n'))
            return bytes;
        QThread::msleep(20);
    }
    return {};
}
} // namespace

TEST(ProcessStart, TheWholeCommandLineIsTheOnlyArgument)
{
    TempHome home;
    const QString out = home.path() + "/argv.txt";
    qputenv("ARGV_RECORDER_OUT", QFile::encodeName(out));
    const QString lines[] = {"-d", "-d /home/p q/.local/share/Velkar/kt/kestrane", "-u /a/$HOME/`x`"};
    for (const QString& line : lines) {
        // Removed first, so that the previous line's output cannot pass for this one's.
        QFile::remove(out);
        ASSERT_TRUE(StartProcess(ARGV_RECORDER, line));
        EXPECT_EQ(QString::fromUtf8(WaitForFile(out)), line + "\n");
    }
    EXPECT_FALSE(StartProcess(home.path() + "/missing-program", "-d"));
}
