/*
 * Loads the demo platform's test key pair from hex files in the source tree and makes detached
 * libsodium signatures with it, for tests that need signed update files.
 */
#include "test_keys.h"

#include "temp_home.h"

#include <sodium.h>

QString testSecretKeyPath()
{
    return QStringLiteral(KESTRANE_SOURCE_DIR "/demo-platform/test-keys/update-test.key.hex");
}

QByteArray testSecretKey()
{
    return QByteArray::fromHex(readAll(testSecretKeyPath()).trimmed());
}

QByteArray testPublicKey()
{
    return QByteArray::fromHex(
        readAll(QStringLiteral(KESTRANE_SOURCE_DIR "/demo-platform/test-keys/update-test.pub.hex"))
            .trimmed());
}

QByteArray signBytes(const QByteArray& bytes, const QByteArray& secretKey)
{
    // If the library fails to initialise, or the key is not crypto_sign_SECRETKEYBYTES long, the
    // result is an empty array instead of a signature.
    if (sodium_init() < 0 || secretKey.size() != crypto_sign_SECRETKEYBYTES)
        return {};
    QByteArray signature(crypto_sign_BYTES, Qt::Uninitialized);
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(bytes.constData()),
                         quint64(bytes.size()),
                         reinterpret_cast<const unsigned char*>(secretKey.constData()));
    return signature;
}
