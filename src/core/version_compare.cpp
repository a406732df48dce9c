/*
 * Compares dotted version texts part by part: numerically where both parts are digits, by text
 * otherwise. The result is negative, zero or positive.
 */
#include "core/version_compare.h"

#include <QStringList>

#include <algorithm>

namespace {
bool isNumber(const QString& part)
{
    if (part.isEmpty())
        return false;
    // Only ASCII digits count, since isDigit also accepts digits of other scripts.
    return std::all_of(part.begin(), part.end(),
                       [](QChar c) { return c.isDigit() && c.unicode() < 128; });
}
} // namespace

int compareVersionTexts(const QString& a, const QString& b)
{
    const QStringList left = a.split(u'.');
    const QStringList right = b.split(u'.');
    const qsizetype common = std::min(left.size(), right.size());
    for (qsizetype i = 0; i < common; ++i) {
        const QString& x = left[i];
        const QString& y = right[i];
        if (isNumber(x) && isNumber(y)) {
            // Compare digit strings without overflow: strip leading zeros, then length, then text.
            const auto strip = [](const QString& s) {
                qsizetype k = 0;
                // The last character is kept, so 000 strips to 0 rather than to nothing.
                while (k + 1 < s.size() && s[k] == u'0')
                    ++k;
                return s.mid(k);
            };
            const QString sx = strip(x), sy = strip(y);
            // After stripping, more digits means a larger number, so 10 beats 9 without any
            // numeric conversion.
            if (sx.size() != sy.size())
                return sx.size() < sy.size() ? -1 : 1;
            if (const int c = QString::compare(sx, sy); c != 0)
                return c;
        } else if (const int c = QString::compare(x, y); c != 0) {
            return c;
        }
    }
    if (left.size() == right.size())
        return 0;
    // When all shared parts match, the text with more parts is greater: 1.2 is less than 1.2.0.
    return left.size() < right.size() ? -1 : 1;
}
