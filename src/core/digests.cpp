/*
 * Computes a file's MD5 and implements bounded base64 with a hand-written encoder and a lenient
 * decoder; the stored credential form is built on both. Encoding turns each 3 bytes into 4
 * characters and stops before passing 1000 characters, setting Base64Truncated. Decoding gathers
 * 6-bit values into a 24-bit group and writes bytes per group, stopping before the output would
 * reach 1000 bytes.
 */
#include "core/digests.h"

#include "os/elf_version_note.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr qsizetype kMaxEncoded = 1000;
constexpr qsizetype kMaxDecoded = 1000;

// The inverse of kAlphabet: 'A'..'Z' give 0–25, 'a'..'z' 26–51, digits 52–61, '+' 62 and '/' 63.
// Every other character, '=' included, gives -1 and is skipped.
int alphabetValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= 'A' && u <= 'Z')
        return u - 'A';
    if (u >= 'a' && u <= 'z')
        return u - 'a' + 26;
    if (u >= '0' && u <= '9')
        return u - '0' + 52;
    if (u == '+')
        return 62;
    if (u == '/')
        return 63;
    return -1;
}
} // namespace

QString getFileMd5(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Md5);
    // addData reads to the end of the file; a read error gives an empty result rather than a
    // digest of part of the file.
    if (!hash.addData(&file))
        return {};
    return QString::fromLatin1(hash.result().toHex());
}

Base64Text base64Encode(const QByteArray& bytes)
{
    Base64Text out;
    const auto* in = reinterpret_cast<const quint8*>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; i += 3) {
        const qsizetype left = n - i;
        // The check comes before each group, so the output stays a multiple of 4 and at most 1000
        // characters. That is 250 groups, or 750 input bytes; a 751st byte sets Truncated.
        if (out.text.size() + 4 > kMaxEncoded) {
            out.status = Base64Truncated;
            break;
        }
        const quint32 b0 = in[i];
        // Missing tail bytes count as zero so the shifts still work. Example: the single byte 0x4D
        // gives 19 'T', then 16 'Q', then "==", which is "TQ==".
        const quint32 b1 = left > 1 ? in[i + 1] : 0;
        const quint32 b2 = left > 2 ? in[i + 2] : 0;
        out.text += QLatin1Char(kAlphabet[b0 >> 2]);
        out.text += QLatin1Char(kAlphabet[((b0 & 0x03) << 4) | (b1 >> 4)]);
        out.text +=
            left > 1 ? QLatin1Char(kAlphabet[((b1 & 0x0f) << 2) | (b2 >> 6)]) : QLatin1Char('=');
        out.text += left > 2 ? QLatin1Char(kAlphabet[b2 & 0x3f]) : QLatin1Char('=');
    }
    return out;
}

Base64Bytes base64Decode(const QString& text)
{
    Base64Bytes out;
    quint32 group = 0;
    int count = 0;
    const auto flush = [&](int values) {
        const int produced = values - 1; // 4 values: 3 bytes, 3: 2, 2: 1
        // Using ">=" keeps the total at 999 bytes or fewer. A group that would reach 1000 is
        // dropped whole.
        if (out.bytes.size() + produced >= kMaxDecoded) {
            out.status = Base64Truncated;
            return false;
        }
        // Shifting a short tail up to 24 bits lines it up as if it were padded. Example: "TQ"
        // gives 19<<6|16 = 0x4D0, which shifted by 12 is 0x4D0000; the one byte produced is 0x4D.
        group <<= 6 * (4 - values);
        for (int k = 0; k < produced; ++k)
            out.bytes += char((group >> (16 - 8 * k)) & 0xff);
        group = 0;
        count = 0;
        return true;
    };
    for (const QChar c : text) {
        const int value = alphabetValue(c);
        if (value < 0)
            continue;
        group = (group << 6) | quint32(value);
        if (++count == 4 && !flush(4))
            return out;
    }
    // A single leftover value holds only 6 bits, which is less than a byte, so it is dropped.
    if (count >= 2)
        flush(count);
    return out;
}

QString encodeCredential(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    bytes.append('\0');
    return base64Encode(bytes).text;
}

QString decodeCredential(const QString& stored)
{
    if (stored.isEmpty())
        return {};
    QByteArray bytes = base64Decode(stored).bytes;
    // Cutting at the first zero removes the terminator that encodeCredential appended, along with
    // anything after it.
    if (const auto nul = bytes.indexOf('\0'); nul >= 0)
        bytes.truncate(nul);
    return QString::fromUtf8(bytes);
}
