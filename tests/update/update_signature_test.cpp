#include "test_keys.h"
#include "update/update_signature.h"

#include "temp_home.h"

#include <gtest/gtest.h>

#include <sodium.h>

namespace {
QByteArray OtherSecretKey()
{
    if (sodium_init() < 0)
        return {};
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    QByteArray secretKey(crypto_sign_SECRETKEYBYTES, Qt::Uninitialized);
    crypto_sign_keypair(publicKey, reinterpret_cast<unsigned char*>(secretKey.data()));
    return secretKey;
}
} // namespace

TEST(UpdateSignature, PublicKeyHexMustBe32Bytes)
{
    const QString hex = QString::fromLatin1(TestPublicKey().toHex());
    EXPECT_EQ(ParseUpdatePublicKey(hex), TestPublicKey());
    EXPECT_EQ(ParseUpdatePublicKey(" " + hex.toUpper() + "\n"), TestPublicKey());
    EXPECT_FALSE(ParseUpdatePublicKey(hex.left(62)));
    EXPECT_FALSE(ParseUpdatePublicKey(hex + "00"));
    EXPECT_FALSE(ParseUpdatePublicKey(hex.left(63) + "g"));
    EXPECT_FALSE(ParseUpdatePublicKey(""));
    // Whatever key this build was given, it is a usable one.
    EXPECT_EQ(BuiltInUpdatePublicKey().size(), kUpdatePublicKeyBytes);
}

TEST(UpdateSignature, OnlyTheRightKeyOverTheExactBytesPasses)
{
    TempHome home;
    const QString file = home.path() + "/qytmp20.exe";
    QByteArray content(200000, '\0');
    for (qsizetype i = 0; i < content.size(); ++i)
        content[i] = char(i * 7 + 3);
    ASSERT_TRUE(WriteAll(file, content));
    const QByteArray good = SignBytes(content, TestSecretKey());
    ASSERT_EQ(good.size(), kUpdateSignatureBytes);

    EXPECT_EQ(CheckUpdateSignature(file, good, TestPublicKey()), "");

    QByteArray flippedSignature = good;
    flippedSignature[10] = char(flippedSignature[10] ^ 1);
    QByteArray changed = content;
    changed[123456] = char(changed[123456] ^ 0x80);
    const QString emptyFile = home.path() + "/empty";
    ASSERT_TRUE(WriteAll(emptyFile, {}));

    struct Case
    {
        const char* what;
        QString file;
        QByteArray signature;
        QByteArray key;
    };
    const Case refused[] = {
        {"signature bit flipped", file, flippedSignature, TestPublicKey()},
        {"signed by another key", file, SignBytes(content, OtherSecretKey()), TestPublicKey()},
        {"signature of other bytes", file, SignBytes(changed, TestSecretKey()), TestPublicKey()},
        {"signature cut short", file, good.left(63), TestPublicKey()},
        {"signature too long", file, good + "x", TestPublicKey()},
        {"no signature", file, {}, TestPublicKey()},
        {"no public key", file, good, {}},
        {"missing file", home.path() + "/missing", good, TestPublicKey()},
        {"empty file", emptyFile, good, TestPublicKey()},
    };
    for (const Case& c : refused)
        EXPECT_NE(CheckUpdateSignature(c.file, c.signature, c.key), "") << c.what;

    // A file changed after signing fails too.
    ASSERT_TRUE(WriteAll(file, changed));
    EXPECT_EQ(CheckUpdateSignature(file, good, TestPublicKey()),
              "the signature does not match the download");
}
