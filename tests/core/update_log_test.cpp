/*
 * Checks the update log format and file handling. formatUpdateLogLine gives one UTF-16LE line with
 * a blank-padded timestamp, the module tag and the text. writeUpdateLog appends such lines, but
 * only when the res folder already exists. writeExceptionToUpdateLog writes a title line and a
 * message cut to 255 characters.
 */
#include "core/settings_store.h"
#include "core/update_log.h"
#include "launcher/mode_guard.h"
#include "temp_home.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {
// Writes each UTF-16 code unit low byte first, the layout the log is compared against: 'A'
// (0x0041) becomes 0x41 then 0x00.
QByteArray utf16(const QString& text)
{
    QByteArray bytes;
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xff));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}
} // namespace

TEST(UpdateLog, LinePadsOneDigitFieldsWithABlank)
{
    const QDateTime at(QDate(2026, 3, 7), QTime(4, 5, 9));
    // Single-digit fields are padded with a blank, not a zero: month 3 becomes " 3" and hour 4
    // becomes " 4", which puts two blanks between the date and the time.
    EXPECT_EQ(
        formatUpdateLogLine(at, QString::fromUtf8("Begin Update：-d")),
        utf16(QString::fromUtf8("2026- 3- 7  4: 5: 9 : \tUpdateModule\tBegin Update：-d\r\n")));
    const QDateTime late(QDate(2026, 12, 31), QTime(23, 59, 58));
    EXPECT_EQ(formatUpdateLogLine(late, "x"), utf16("2026-12-31 23:59:58 : \tUpdateModule\tx\r\n"));
    // Tabs and line breaks in the text are written as they stand.
    EXPECT_TRUE(formatUpdateLogLine(late, "a\tb\nc").contains(utf16("\ta\tb\nc\r\n")));
}

TEST(UpdateLog, AppendsUtf16WithoutBomAndNeverCreatesFolders)
{
    TempHome home;
    // Without res the write returns -1, and the user data folder is not created either.
    EXPECT_EQ(writeUpdateLog("lost"), -1); // no res folder yet
    EXPECT_FALSE(QDir(getUserDataDir()).exists());

    QDir().mkpath(getUserDataDir() + "res");
    EXPECT_EQ(writeUpdateLog(kLogSeparator), 0);
    EXPECT_EQ(writeUpdateLog(QString::fromUtf8("Begin Update：-d")), 0);
    const QByteArray bytes = readAll(updateLogPath());
    ASSERT_GT(bytes.size(), 4);
    // With no byte-order mark, the file starts directly with the first line's bytes.
    EXPECT_NE(bytes.left(2), QByteArray("\xff\xfe", 2)); // no byte-order mark
    // The bytes are read back as UTF-16 code units, half as many as there are bytes.
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    const QStringList lines = text.split("\r\n");
    ASSERT_EQ(lines.size(), 3); // two lines and the empty rest after the last CR LF
    EXPECT_TRUE(lines[0].endsWith(" : \tUpdateModule\t====================="))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QString::fromUtf8("\tBegin Update：-d")));
    EXPECT_TRUE(lines[2].isEmpty());
}

TEST(UpdateLog, ExceptionLinesCutTheMessage)
{
    TempHome home;
    QDir().mkpath(getUserDataDir() + "res");
    writeExceptionToUpdateLog("Try Commond -d", QString(300, 'm'));
    const QByteArray bytes = readAll(updateLogPath());
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    EXPECT_TRUE(text.contains("\tTry Commond -d Exception\r\n"));
    // A run of exactly 255 m's followed by CR LF, and no run of 256 anywhere, shows the
    // 300-character message was cut to 255.
    EXPECT_TRUE(text.contains("\t" + QString(255, 'm') + "\r\n"));
    EXPECT_FALSE(text.contains(QString(256, 'm')));
}
