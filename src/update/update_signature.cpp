/*
 * Verifies update downloads against an Ed25519 public key with libsodium. parseUpdatePublicKey
 * turns 64 hex digits into the 32-byte key, and builtInUpdatePublicKey reads the key fixed at
 * build time. The two checkUpdateSignature overloads check a detached 64-byte signature over a
 * byte view or over a whole file mapped into memory.
 */
#include "update/update_signature.h"

#include "build_config.h"

#include <QFile>

#include <sodium.h>

std::optional<QByteArray> parseUpdatePublicKey(const QString& hex)
{
    const QByteArray text = hex.trimmed().toLatin1();
    // Exactly 64 characters must remain after trimming, so 63 or 65 digits fail here before any
    // decoding.
    if (text.size() != 2 * kUpdatePublicKeyBytes)
        return std::nullopt;
    QByteArray key(kUpdatePublicKeyBytes, Qt::Uninitialized);
    size_t length = 0;
    // No characters are ignored, so a blank or any non-hex character inside the text makes
    // sodium_hex2bin fail, and the length check rejects a short decode.
    if (sodium_hex2bin(reinterpret_cast<unsigned char*>(key.data()), size_t(key.size()),
                       text.constData(), size_t(text.size()), nullptr, &length, nullptr) != 0 ||
        length != size_t(kUpdatePublicKeyBytes))
        return std::nullopt;
    return key;
}

QByteArray builtInUpdatePublicKey()
{
    // An invalid built-in key gives an empty array, which checkUpdateSignature then refuses.
    return parseUpdatePublicKey(QStringLiteral(KESTRANE_UPDATE_PUBLIC_KEY_HEX))
        .value_or(QByteArray());
}

Result<void> checkUpdateSignature(QByteArrayView bytes, const QByteArray& signature,
                                  const QByteArray& publicKey)
{
    if (publicKey.size() != kUpdatePublicKeyBytes)
        return Failure{QStringLiteral("this build has no valid update public key")};
    if (signature.size() != kUpdateSignatureBytes)
        return Failure{QStringLiteral("the signature has %1 bytes instead of %2")
                           .arg(signature.size())
                           .arg(kUpdateSignatureBytes)};
    // This runs on each check; libsodium allows repeated calls and signals failure only with a
    // negative result.
    if (sodium_init() < 0)
        return Failure{QStringLiteral("the signature library could not start")};
    const int result =
        crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.constData()),
                                    reinterpret_cast<const unsigned char*>(bytes.data()),
                                    static_cast<unsigned long long>(bytes.size()),
                                    reinterpret_cast<const unsigned char*>(publicKey.constData()));
    if (result != 0)
        return Failure{QStringLiteral("the signature does not match the download")};
    return succeeded();
}

Result<void> checkUpdateSignature(const QString& filePath, const QByteArray& signature,
                                  const QByteArray& publicKey)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return Failure{QStringLiteral("the download cannot be read: ") + file.errorString()};
    const qint64 size = file.size();
    // An empty file cannot be mapped; its signature is checked over no bytes.
    const uchar* bytes = size > 0 ? file.map(0, size) : reinterpret_cast<const uchar*>("");
    if (!bytes)
        return Failure{QStringLiteral("the download cannot be read: ") + file.errorString()};
    // The mapping belongs to file, which stays open until this call returns, so the view stays
    // valid for the whole check.
    return checkUpdateSignature(QByteArrayView(reinterpret_cast<const char*>(bytes), size),
                                signature, publicKey);
}
