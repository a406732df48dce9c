#pragma once

#include "os/result.h"

#include <QByteArray>
#include <QString>

#include <optional>

inline constexpr qsizetype kUpdateSignatureBytes = 64; // Ed25519 detached signature
inline constexpr qsizetype kUpdatePublicKeyBytes = 32;

// A public key from its hex text (64 hex digits, surrounding blanks ignored).
std::optional<QByteArray> parseUpdatePublicKey(const QString& hex);

// The key this build accepts update signatures from, set when it is built.
// Empty when the build was given no valid key: then no update is started.
QByteArray builtInUpdatePublicKey();

// Checks a detached Ed25519 signature of the whole file; when it is not
// good, the failure says why.
Result<void> checkUpdateSignature(QByteArrayView bytes, const QByteArray& signature,
                                  const QByteArray& publicKey);
Result<void> checkUpdateSignature(const QString& filePath, const QByteArray& signature,
                                  const QByteArray& publicKey);
