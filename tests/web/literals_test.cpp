// Texts become script literals that carry them as data, whatever they hold.
#include "web/script_literals.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Quotes, backslashes, string breakouts, a script-closing tag, line breaks and a tab, U+2028 and
// U+2029, template syntax, control and special units and non-BMP text, and every test below runs
// over each of them.
const char16_t* const kHostileTexts[] = {
    u"",
    u"plain",
    u"\"",
    u"\\",
    u"\\\"",
    u"\"); window.pwned = 1; (\"",
    u"'); window.pwned = 1; ('",
    u"</script><script>window.pwned = 1</script>",
    u"line1\nline2\r\nline3\ttab",
    u"\u2028\u2029",
    u"${window.pwned = 1}`",
    u"\\u0022 is a quote",
    u"中文 ✓ \U0001F600",
    u"\u0001\u001f\u007f\u0085\ufeff",
};

} // namespace

TEST(JsonStringLiteral, ParsesBackToTheSameText)
{
    for (const char16_t* raw : kHostileTexts) {
        const QString text = QString::fromUtf16(raw);
        SCOPED_TRACE(text.toStdString());
        const QString literal = jsonStringLiteral(text);
        QJsonParseError error{};
        // Wrapping the literal in brackets makes it a one-element JSON array, so a JSON parser can
        // read it back and compare it with the original.
        const QJsonDocument parsed =
            QJsonDocument::fromJson(u'[' + literal.toUtf8() + u']', &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << literal.toStdString();
        EXPECT_EQ(parsed.array().at(0).toString(), text);
    }
}

TEST(JsonStringLiteral, NothingInsideCanEndTheLiteralOrALine)
{
    for (const char16_t* raw : kHostileTexts) {
        const QString literal = jsonStringLiteral(QString::fromUtf16(raw));
        SCOPED_TRACE(literal.toStdString());
        ASSERT_GE(literal.size(), 2);
        EXPECT_TRUE(literal.startsWith(u'"') && literal.endsWith(u'"'));
        const QString inner = literal.mid(1, literal.size() - 2);
        // The unit after a backslash is skipped as part of its escape, so any quote, control unit,
        // line separator, angle bracket or apostrophe left in the inner part must appear unescaped
        // and fails the test.
        for (qsizetype i = 0; i < inner.size(); ++i) {
            const char16_t c = inner.at(i).unicode();
            if (c == u'\\') {
                ++i; // an escape: the next unit belongs to it
                continue;
            }
            EXPECT_NE(c, u'"');
            EXPECT_FALSE(c < 0x20 || c == 0x2028 || c == 0x2029) << int(c);
            EXPECT_FALSE(c == u'<' || c == u'>' || c == u'\'') << int(c);
        }
    }
}

TEST(JsonStringLiteral, LoneSurrogatesAreKeptAsEscapes)
{
    const QString lone = QString(QChar(0xd800)) + u'x' + QChar(0xdc00);
    EXPECT_EQ(jsonStringLiteral(lone), QStringLiteral("\"\\ud800x\\udc00\""));
}

TEST(ScriptLiteral, WritesEachKindOfValue)
{
    EXPECT_EQ(scriptLiteral(QStringLiteral("a\"b")), QStringLiteral("\"a\\\"b\""));
    EXPECT_EQ(scriptLiteral(true), QStringLiteral("true"));
    EXPECT_EQ(scriptLiteral(-42), QStringLiteral("-42"));
    EXPECT_EQ(scriptLiteral(0.5), QStringLiteral("0.5"));
    // A NaN has no literal of its own and is written as null, like an invalid QVariant.
    EXPECT_EQ(scriptLiteral(qQNaN()), QStringLiteral("null"));
    EXPECT_EQ(scriptLiteral(QVariant()), QStringLiteral("null"));
    EXPECT_EQ(scriptArrayLiteral(QStringList{QStringLiteral("id"), QStringLiteral("x]")}),
              QStringLiteral("[\"id\",\"x]\"]"));
}
