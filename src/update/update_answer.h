#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The version service's answer as text: the body up to its first zero byte,
// decoded as UTF-8 (the Linux form of the platform's ANSI code page).
QString answerTextFromBody(QByteArrayView body);

// True when the answer says there is nothing to install: an empty answer, or
// one whose leading decimal number is negative (" -1" as well as "-1"). Any
// other answer is the address of the new executable, used as received.
bool isNoUpdateAnswer(const QString& answer);

// The leading decimal number of a header value as a plain string-to-integer
// conversion reads it (blanks skipped, optional sign, digits), 64 bits wide;
// 0 without leading digits, and saturated instead of overflowing.
qint64 leadingDecimal64(QByteArrayView text);
