#include "game/server_number.h"

namespace {
constexpr QStringView kServerMarker = u"clientsid";
} // namespace

bool leadingNumberIsPositive(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    // Overflow saturates in the direction of the sign, so only the sign and
    // whether any digit before the first other character is not 0 matter.
    bool nonZero = false;
    for (; i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i)
        nonZero = nonZero || text.at(i) != u'0';
    return nonZero && !negative;
}

std::optional<QString> serverNumberFromAddress(const QString& address, const QString& gameCode)
{
    // A missing marker counts as position -1, so the rest starts at 9.
    const qsizetype marker = address.indexOf(kServerMarker);
    const qsizetype start = marker + kServerMarker.size() + 1;
    const QString rest = start < address.size() ? address.mid(start) : QString();
    const qsizetype slash = rest.indexOf(u'/');
    QString number = slash < 0 ? QString() : rest.left(slash);
    if (!gameCode.isEmpty())
        number.remove(gameCode);
    if (!leadingNumberIsPositive(number))
        return std::nullopt;
    return number;
}
