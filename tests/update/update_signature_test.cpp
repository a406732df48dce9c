/*
 * Tests the Ed25519 update signature through libsodium. It covers parsing a hex public key, which
 * must decode to exactly kUpdatePublicKeyBytes, and checking a file on disk against a detached
 * signature. Only the matching key over the file's exact current bytes passes.
 */
#include "test_keys.h"
#include "update/update_signature.h"

#include "temp_home.h"

#include <gtest/gtest.h>

#include <sodium.h>

namespace {
// Makes a fresh key pair and keeps only the secret half, so signatures made with it never verify
// under testPublicKey; gives an empty key if libsodium cannot start.
QByteArray otherSecretKey()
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
    // Thirty-two bytes are 64 hex characters, so 62 characters is short, 66 is long, and a 'g' in
    // the last place is not hex.
    const QString hex = QString::fromLatin1(testPublicKey().toHex());
    EXPECT_EQ(parseUpdatePublicKey(hex), testPublicKey());
    // Surrounding whitespace and upper-case digits are still accepted.
    EXPECT_EQ(parseUpdatePublicKey(" " + hex.toUpper() + "\n"), testPublicKey());
    EXPECT_FALSE(parseUpdatePublicKey(hex.left(62)));
    EXPECT_FALSE(parseUpdatePublicKey(hex + "00"));
    EXPECT_FALSE(parseUpdatePublicKey(hex.left(63) + "g"));
    EXPECT_FALSE(parseUpdatePublicKey(""));
    // Whatever key this build was given, it is a usable one.
    EXPECT_EQ(builtInUpdatePublicKey().size(), kUpdatePublicKeyBytes);
}

TEST(UpdateSignature, OnlyTheRightKeyOverTheExactBytesPasses)
{
    TempHome home;
    const QString file = home.path() + "/qytmp20.exe";
    // The pattern i * 7 + 3 wraps modulo 256, so the 200000 bytes are not uniform and a single
    // changed byte changes the signed content.
    QByteArray content(200000, '\0');
    for (qsizetype i = 0; i < content.size(); ++i)
        content[i] = char(i * 7 + 3);
    ASSERT_TRUE(writeAll(file, content));
    const QByteArray good = signBytes(content, testSecretKey());
    ASSERT_EQ(good.size(), kUpdateSignatureBytes);

    EXPECT_TRUE(checkUpdateSignature(file, good, testPublicKey()));

    QByteArray flippedSignature = good;
    flippedSignature[10] = char(flippedSignature[10] ^ 1);
    QByteArray changed = content;
    // Flips the top bit of one byte deep inside the file, well past any first read buffer.
    changed[123456] = char(changed[123456] ^ 0x80);
    const QString emptyFile = home.path() + "/empty";
    ASSERT_TRUE(writeAll(emptyFile, {}));

    struct Case
    {
        const char* what;
        QString file;
        QByteArray signature;
        QByteArray key;
    };
    // Each case differs from the good call in exactly one input: the signature, the key that made
    // it, the bytes it covers, its length, or the file.
    const Case refused[] = {
        {"signature bit flipped", file, flippedSignature, testPublicKey()},
        {"signed by another key", file, signBytes(content, otherSecretKey()), testPublicKey()},
        {"signature of other bytes", file, signBytes(changed, testSecretKey()), testPublicKey()},
        {"signature cut short", file, good.left(63), testPublicKey()},
        {"signature too long", file, good + "x", testPublicKey()},
        {"no signature", file, {}, testPublicKey()},
        {"no public key", file, good, {}},
        {"missing file", home.path() + "/missing", good, testPublicKey()},
        {"empty file", emptyFile, good, testPublicKey()},
    };
    for (const Case& c : refused)
        EXPECT_FALSE(checkUpdateSignature(c.file, c.signature, c.key)) << c.what;

    // A file changed after signing fails too.
    ASSERT_TRUE(writeAll(file, changed));
    // The file now holds the changed bytes, so the same signature fails, and the result carries a
    // readable reason.
    EXPECT_EQ(checkUpdateSignature(file, good, testPublicKey()).reason(),
              "the signature does not match the download");
}
