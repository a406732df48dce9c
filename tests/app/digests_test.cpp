#include "app/digests.h"
#include "temp_home.h"

#include <gtest/gtest.h>

TEST(Digests, Md5OfWholeFile)
{
    TempHome home;
    const QString empty = home.path() + "/empty", abc = home.path() + "/abc";
    ASSERT_TRUE(WriteAll(empty, {}));
    ASSERT_TRUE(WriteAll(abc, "abc"));
    EXPECT_EQ(GetFileMd5(empty), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(GetFileMd5(abc), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(GetFileMd5(home.path() + "/missing"), "");
    EXPECT_EQ(GetFileMd5(home.path()), ""); // a folder is not a file
}

TEST(Digests, VersionTextOfFiles)
{
    TempHome home;
    const QString text = home.path() + "/notes.txt";
    ASSERT_TRUE(WriteAll(text, "just text\n"));
    EXPECT_EQ(GetFileVersionText(home.path() + "/missing"), "");
    EXPECT_EQ(GetFileVersionText(text), kNoVersionText);
    EXPECT_EQ(GetFileVersionText(KESTRANE_EXECUTABLE), "1.0.1.1");
    // An ELF file without our note (the shell) reads as unsupported.
    EXPECT_EQ(GetFileVersionText("/bin/sh"), kNoVersionText);
    // A file cut short inside its headers must not be read past its end.
    QByteArray head = ReadAll(KESTRANE_EXECUTABLE).left(80);
    ASSERT_TRUE(WriteAll(home.path() + "/cut", head));
    EXPECT_EQ(GetFileVersionText(home.path() + "/cut"), kNoVersionText);
}

TEST(Base64, EncodesAndDecodesStandardAlphabet)
{
    const std::pair<QByteArray, const char*> cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {QByteArray("\xff\xfe\x00", 3), "//4A"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(Base64Encode(bytes).text.toStdString(), text);
        EXPECT_EQ(Base64Decode(QString::fromLatin1(text)).bytes, bytes) << text;
    }
}

TEST(Base64, DecoderSkipsForeignCharactersAndReadsTheWholeText)
{
    EXPECT_EQ(Base64Decode("Zm9v\r\nYmFy").bytes, "foobar");
    EXPECT_EQ(Base64Decode("Zm 9v!Y*mFy==").bytes, "foobar");
    EXPECT_EQ(Base64Decode("Z").bytes, ""); // a lone value gives nothing
    // Longer than 63 characters: every character counts.
    const QByteArray long90(90, 'x');
    EXPECT_EQ(Base64Decode(Base64Encode(long90).text).bytes, long90);
}

TEST(Base64, LimitsReportTruncation)
{
    const Base64Text encoded = Base64Encode(QByteArray(800, 'a')); // 1068 characters needed
    EXPECT_EQ(encoded.status, Base64Truncated);
    EXPECT_EQ(encoded.text.size(), 1000);
    EXPECT_EQ(Base64Encode(QByteArray(750, 'a')).status, Base64Complete); // exactly 1000
    const Base64Bytes decoded = Base64Decode(QString(1400, 'Q'));
    EXPECT_EQ(decoded.status, Base64Truncated);
    EXPECT_LT(decoded.bytes.size(), 1000);
}

TEST(Credentials, StoredFormCarriesTheZeroByte)
{
    EXPECT_EQ(EncodeCredential("abc"), "YWJjAA==");
    EXPECT_EQ(EncodeCredential(""), "AA==");
    EXPECT_EQ(DecodeCredential("AA=="), "");
    EXPECT_EQ(DecodeCredential(""), "");
    EXPECT_EQ(DecodeCredential("YWJjAA=="), "abc");
    // Texts longer than 47 bytes come back whole.
    const QString account = QString(50, 'a') + QString::fromUtf8("玩家");
    EXPECT_EQ(DecodeCredential(EncodeCredential(account)), account);
    // Bytes after the zero byte are ignored.
    EXPECT_EQ(DecodeCredential(Base64Encode(QByteArray("ab\0cd", 5)).text), "ab");
}
