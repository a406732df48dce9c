#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

inline constexpr char kLogSeparator[] = "=====================";
inline constexpr qint64 kUpdateLogSizeLimit = 10485760;

// <user data folder>/res/update.log
QString updateLogPath();

// One line, "%2d-%2d-%2d %2d:%2d:%2d : \t%s\t%s" with the module tag
// "UpdateModule", as UTF-16LE bytes without BOM, ending in CR LF.
QByteArray formatUpdateLogLine(const QDateTime& localTime, const QString& text);

// Appends one line under an exclusive lock. Never creates folders.
// Returns 0 when written, -1 when the file could not be opened or written.
int writeUpdateLog(const QString& text);
int writeUpdateLogTo(const QString& path, const QString& text);

// Writes "<step> Exception" and then the message, cut to 255 characters.
void writeExceptionToUpdateLog(const QString& step, const QString& message);
