/*
 * Checks the pure rules of the update job: which version answers mean no update, how an answer
 * body becomes text, how a Content-Length number is read, and the exact wording of every fixed log
 * text.
 */
#include "update/update_answer.h"
#include "update/update_log_texts.h"

#include <gtest/gtest.h>

#include <limits>

TEST(VersionAnswer, EmptyOrNegativeMeansNoUpdate)
{
    struct Case
    {
        const char* answer;
        bool noUpdate;
    };
    // A case is no-update only when the text, after leading blanks, begins with a minus sign
    // directly followed by digits. An empty answer also counts as no update.
    const Case cases[] = {
        {"", true},
        {"-1", true},
        {" -1", true},       // blanks before the number are skipped
        {"\t\r\n-7x", true}, // and any text after its digits ignored
        {"-99999999999999999999", true},
        {"0", false}, // not negative: handed to the download, which fails there
        {"-0", false},
        {"- 1", false}, // a sign without digits right after it reads as 0
        {"+3", false},
        {"abc", false},
        {"http://127.0.0.1:18790/update/kestrane", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isNoUpdateAnswer(QString::fromUtf8(c.answer)), c.noUpdate)
            << '"' << c.answer << '"';
}

TEST(VersionAnswer, TextEndsAtTheFirstZeroByte)
{
    // The length of 21 includes the embedded zero byte, so the second address lies past the cut
    // and is dropped.
    EXPECT_EQ(answerTextFromBody(QByteArrayView("http://h/a\0http://h/b", 21)), "http://h/a");
    EXPECT_EQ(answerTextFromBody(QByteArrayView("\0-1", 3)), "");
    // The body is decoded as UTF-8, so these six bytes become two Chinese characters.
    EXPECT_EQ(answerTextFromBody("http://h/\xe6\x9b\xb4\xe6\x96\xb0"),
              QString::fromUtf8("http://h/更新"));
    const QByteArray longAnswer = "http://h/" + QByteArray(5000, 'a');
    // At 5009 bytes this answer is far past 1024 and still comes back whole.
    EXPECT_EQ(answerTextFromBody(longAnswer), QString::fromLatin1(longAnswer)); // no 1024-byte cut
}

TEST(ContentLength, ReadsTheLeadingNumberIn64Bits)
{
    EXPECT_EQ(leadingDecimal64(""), 0);
    EXPECT_EQ(leadingDecimal64("12345"), 12345);
    EXPECT_EQ(leadingDecimal64("  42abc"), 42);
    EXPECT_EQ(leadingDecimal64("5000000000"), 5000000000LL); // past 32 bits
    EXPECT_EQ(leadingDecimal64("-5"), -5);
    EXPECT_EQ(leadingDecimal64("x12"), 0);
    // A number too large for 64 bits gives the largest qint64, not a wrapped value.
    EXPECT_EQ(leadingDecimal64("99999999999999999999999"), std::numeric_limits<qint64>::max());
}

// These lines are read by operators and by scripts that watch the update
// log: every character counts.
TEST(UpdateLogTexts, AreExactlyTheFixedTexts)
{
    using namespace UpdateLogText;
    // Each pair is compared character for character, including the full-width colon in the begin
    // text and the backslash that checkAddress puts between the host and the query path.
    const std::pair<QString, QString> cases[] = {
        {QString::fromUtf16(kBeginUpdate), QString::fromUtf8("Begin Update：-d")},
        {QString::fromUtf16(kFinishUpdate), "Finish Update."},
        {QString::fromUtf16(kAlreadyComplete),
         "ERROR!Before download dwFileSize == dwToatlSize,exit"},
        {checkAddress("http://127.0.0.1:18790", "clientversion.php?g=kt&v=", "1.0.1.1"),
         "http://127.0.0.1:18790\\clientversion.php?g=kt&v=1.0.1.1"},
        {serverResponse("-1"), "Server response check version msg:-1"},
        {serverResponse(""), "Server response check version msg:"},
        {httpStatus(404), "Http QueryInfoStatusCode:404"},
        {downloadAddress("http://h/u?x=%41"), "ExcuUpdate,URL=http://h/u?x=%41"},
        {contentLength(0), "Content length:0"},
        {contentLength(5000000000LL), "Content length:5000000000"},
        {finishedSize(6260440), "Finish download,file size=6260440"},
        {finishedDigest("d41d8cd98f00b204e9800998ecf8427e"),
         "Finish download,file md5=d41d8cd98f00b204e9800998ecf8427e"},
        {installedDigest("d41d8cd98f00b204e9800998ecf8427e"),
         "Finish download,current file md5=d41d8cd98f00b204e9800998ecf8427e"},
        {updateSuccess("1.0.1.2"), "Update success.Current Version:1.0.1.2"},
        {updateFailure(2), "Update failure.Error Code:2"},
        {signatureFailure("no signature: HTTP status 404"),
         "Update signature check failed: no signature: HTTP status 404"},
    };
    for (const auto& [actual, expected] : cases)
        EXPECT_EQ(actual, expected);
}
