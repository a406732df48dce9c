#pragma once

#include <QByteArray>
#include <QString>

// The demo platform's TEST key pair, from the source tree.
QString testSecretKeyPath();
QByteArray testSecretKey(); // 64 bytes
QByteArray testPublicKey(); // 32 bytes

// A detached Ed25519 signature of `bytes` made with `secretKey`.
QByteArray signBytes(const QByteArray& bytes, const QByteArray& secretKey);
