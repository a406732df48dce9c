// Base64 and the stored form of the remembered account: the stored text comes
// from a file the player (or another program) can edit.
#include "fuzz_input.h"

#include "core/digests.h"

namespace {
// Encoded texts stop at 1000 characters, so this many bytes still come back whole.
constexpr qsizetype kWholeBytes = 750;
// Decoded bytes stop short of 1000.
constexpr qsizetype kMaxDecoded = 999;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    // Arbitrary bytes read as a stored text.
    const QString stored = QString::fromUtf8(bytes);
    const Base64Bytes decoded = base64Decode(stored);
    FUZZ_CHECK(decoded.bytes.size() <= kMaxDecoded, QString::number(decoded.bytes.size()));
    (void)decodeCredential(stored);

    // Whatever is encoded within the limit comes back unchanged.
    const Base64Text encoded = base64Encode(bytes);
    if (bytes.size() <= kWholeBytes) {
        FUZZ_CHECK(encoded.status == Base64Complete, QString::number(bytes.size()));
        const Base64Bytes back = base64Decode(encoded.text);
        FUZZ_CHECK(back.status == Base64Complete && back.bytes == bytes, encoded.text);
    } else {
        FUZZ_CHECK(encoded.status == Base64Truncated && encoded.text.size() <= 1000,
                   QString::number(encoded.text.size()));
    }

    // A remembered account name comes back as it was typed.
    const QString account = QString::fromUtf8(bytes).remove(QChar(0));
    if (account.toUtf8().size() < kWholeBytes) {
        const QString back = decodeCredential(encodeCredential(account));
        FUZZ_CHECK(back == account, account + QStringLiteral(" came back as ") + back);
    }
    return 0;
}
