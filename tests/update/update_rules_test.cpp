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
        EXPECT_EQ(IsNoUpdateAnswer(QString::fromUtf8(c.answer)), c.noUpdate)
            << '"' << c.answer << '"';
}

TEST(VersionAnswer, TextEndsAtTheFirstZeroByte)
{
    EXPECT_EQ(AnswerTextFromBody(QByteArrayView("http://h/a\0http://h/b", 21)), "http://h/a");
    EXPECT_EQ(AnswerTextFromBody(QByteArrayView("\0-1", 3)), "");
    EXPECT_EQ(AnswerTextFromBody("http://h/\xe6\x9b\xb4\xe6\x96\xb0"),
              QString::fromUtf8("http://h/更新"));
    const QByteArray longAnswer = "http://h/" + QByteArray(5000, 'a');
    EXPECT_EQ(AnswerTextFromBody(longAnswer), QString::fromLatin1(longAnswer)); // no 1024-byte cut
}

TEST(ContentLength, ReadsTheLeadingNumberIn64Bits)
{
    EXPECT_EQ(LeadingDecimal64(""), 0);
    EXPECT_EQ(LeadingDecimal64("12345"), 12345);
    EXPECT_EQ(LeadingDecimal64("  42abc"), 42);
    EXPECT_EQ(LeadingDecimal64("5000000000"), 5000000000LL); // past 32 bits
    EXPECT_EQ(LeadingDecimal64("-5"), -5);
    EXPECT_EQ(LeadingDecimal64("x12"), 0);
    EXPECT_EQ(LeadingDecimal64("99999999999999999999999"), std::numeric_limits<qint64>::max());
}

// These lines are read by operators and by scripts that watch the update
// log: every character counts.
TEST(UpdateLogTexts, AreExactlyTheFixedTexts)
{
    using namespace UpdateLogText;
    const std::pair<QString, QString> cases[] = {
        {QString::fromUtf16(kBeginUpdate), QString::fromUtf8("Begin Update：-d")},
        {QString::fromUtf16(kFinishUpdate), "Finish Update."},
        {QString::fromUtf16(kAlreadyComplete),
         "ERROR!Before download dwFileSize == dwToatlSize,exit"},
        {CheckAddress("http://127.0.0.1:18790", "clientversion.php?g=kt&v=", "1.0.1.1"),
         "http://127.0.0.1:18790\\clientversion.php?g=kt&v=1.0.1.1"},
        {ServerResponse("-1"), "Server response check version msg:-1"},
        {ServerResponse(""), "Server response check version msg:"},
        {HttpStatus(404), "Http QueryInfoStatusCode:404"},
        {DownloadAddress("http://h/u?x=%41"), "ExcuUpdate,URL=http://h/u?x=%41"},
        {ContentLength(0), "Content length:0"},
        {ContentLength(5000000000LL), "Content length:5000000000"},
        {FinishedSize(6260440), "Finish download,file size=6260440"},
        {FinishedDigest("d41d8cd98f00b204e9800998ecf8427e"),
         "Finish download,file md5=d41d8cd98f00b204e9800998ecf8427e"},
        {InstalledDigest("d41d8cd98f00b204e9800998ecf8427e"),
         "Finish download,current file md5=d41d8cd98f00b204e9800998ecf8427e"},
        {UpdateSuccess("1.0.1.2"), "Update success.Current Version:1.0.1.2"},
        {UpdateFailure(2), "Update failure.Error Code:2"},
        {SignatureFailure("no signature: HTTP status 404"),
         "Update signature check failed: no signature: HTTP status 404"},
    };
    for (const auto& [actual, expected] : cases)
        EXPECT_EQ(actual, expected);
}
