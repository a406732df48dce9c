/*
 * Checks that startProcess hands the whole command line to the program as one argument, using a
 * recorder program whose output file is named by ARGV_RECORDER_OUT.
 */
#include "os/process_start.h"
#include "temp_home.h"

#include <gtest/gtest.h>

#include <QFileInfo>

TEST(ProcessStart, TheWholeCommandLineIsTheOnlyArgument)
{
    TempHome home;
    const QString out = home.path() + "/argv.txt";
    qputenv("ARGV_RECORDER_OUT", QFile::encodeName(out));
    // Spaces, $HOME and backticks must arrive literally, neither split nor expanded.
    const QString lines[] = {"-d", "-d /home/p q/.local/share/Velkar/kt/kestrane",
                             "-u /a/$HOME/`x`"};
    for (const QString& line : lines) {
        QFile::remove(out);
        ASSERT_TRUE(startProcess(ARGV_RECORDER, line));
        EXPECT_EQ(QString::fromUtf8(waitForCompleteFile(out)), line + "\n");
    }
    EXPECT_FALSE(startProcess(home.path() + "/missing-program", "-d"));
}
