/*
 * Turns C++ texts and variants into JavaScript literals, escaping everything a script or HTML
 * parser could read as code; the array builders join the per-element literals with commas.
 */
#include "web/script_literals.h"

#include <cmath>

QString jsonStringLiteral(const QString& text)
{
    QString literal;
    literal.reserve(text.size() + 2);
    literal += u'"';
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
        // Quote and backslash are the only characters given a short escape.
        case u'"':
            literal += QStringLiteral("\\\"");
            continue;
        case u'\\':
            literal += QStringLiteral("\\\\");
            continue;
        default:
            break;
        }
        // Printable ASCII stays as it is except <, >, & and ', so "</script>" cannot close a
        // script element.
        const bool plain =
            u >= 0x20 && u < 0x7f && u != u'<' && u != u'>' && u != u'&' && u != u'\'';
        // From U+00A0 on, text is kept except surrogate halves, the line and paragraph separators
        // and the byte-order mark; the controls from 0x80 to 0x9f are escaped.
        const bool ordinary =
            u >= 0xa0 && !c.isSurrogate() && u != 0x2028 && u != 0x2029 && u != 0xfeff;
        if (plain || ordinary)
            literal += c;
        else
            literal += QStringLiteral("\\u%1").arg(uint(u), 4, 16, QLatin1Char('0'));
    }
    literal += u'"';
    return literal;
}

QString scriptLiteral(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return jsonStringLiteral(value.toString());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return value.toString();
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        // Seventeen significant digits are enough to round-trip any double; NaN and infinities
        // have no JSON form, so they become null.
        return std::isfinite(number) ? QString::number(number, 'g', 17) : QStringLiteral("null");
    }
    default:
        return QStringLiteral("null");
    }
}

QString scriptArrayLiteral(const QStringList& texts)
{
    QStringList literals;
    literals.reserve(texts.size());
    for (const QString& text : texts)
        literals << jsonStringLiteral(text);
    return u'[' + literals.join(u',') + u']';
}

QString scriptArrayLiteral(const QVariantList& values)
{
    QStringList literals;
    literals.reserve(values.size());
    for (const QVariant& value : values)
        literals << scriptLiteral(value);
    return u'[' + literals.join(u',') + u']';
}
