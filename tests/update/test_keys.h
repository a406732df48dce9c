#pragma once

#include <QByteArray>
#include <QString>

// The demo platform's TEST key pair, from the source tree.
QString TestSecretKeyPath();
QByteArray TestSecretKey(); // 64 bytes
QByteArray TestPublicKey(); // 32 bytes

// A detached Ed25519 signature of `bytes` made with `secretKey`.
QByteArray SignBytes(const QByteArray& bytes, const QByteArray& secretKey);
