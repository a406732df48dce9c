/*
 * Turns the version service's answer into text and decides whether it offers an update.
 * leadingDecimal64 parses header numbers with a sign and leading blanks, saturating instead of
 * overflowing.
 */
#include "update/update_answer.h"

#include "core/install.h"

#include <limits>

QString answerTextFromBody(QByteArrayView body)
{
    if (const qsizetype nul = body.indexOf('\0'); nul >= 0)
        body = body.first(nul);
    return QString::fromUtf8(body);
}

bool isNoUpdateAnswer(const QString& answer)
{
    return answer.isEmpty() || leadingInteger(answer) < 0;
}

qint64 leadingDecimal64(QByteArrayView text)
{
    qsizetype i = 0;
    const auto isBlank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (i < text.size() && isBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    qint64 value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int digit = text[i] - '0';
        // Checks value*10+digit against the maximum before computing it. For example,
        // 922337203685477580 with digit 7 gives the exact maximum, while with digit 8 it
        // saturates.
        if (value > (kMax - digit) / 10) {
            value = kMax;
            break;
        }
        value = value * 10 + digit;
    }
    // A negative overflow yields minus the maximum, one above the smallest qint64.
    return negative ? -value : value;
}
