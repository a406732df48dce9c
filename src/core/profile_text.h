#pragma once

#include "os/result.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The text of a profile file, apart from where it is kept: its decoding,
// one value looked up, one value set. Files come from anywhere (the player's
// editor, older launchers), so nothing here trusts their layout.

enum class ProfileEncoding
{
    Utf8,
    Utf8Bom,
    Utf16Le,
    Utf16Be
};

// A profile file as read: UTF-8 text for the parser, the encoding to write
// it back in, and what keeps it from being read whole (a zero byte, bytes
// that are no text in its encoding). Such a file is still read as far as
// possible but never written over, since writing would destroy what the
// parser could not see.
struct ProfileText
{
    enum class Flaw
    {
        None,
        ZeroByte,
        NotText
    };

    QByteArray utf8;
    ProfileEncoding encoding = ProfileEncoding::Utf8;
    Flaw flaw = Flaw::None;
};

ProfileText decodeProfile(const QByteArray& bytes);
QByteArray encodeProfile(const QByteArray& utf8, ProfileEncoding encoding);

// The value of `key` in `section` (names matched without regard to ASCII
// case), untrimmed beyond what the parser trims; nullopt when absent.
std::optional<QString> profileValue(const QByteArray& utf8, const QString& section,
                                    const QString& key);

// The text with `key` in `section` set to `value`, every other section, key
// and comment kept, lines ending in CR LF. Names and value are used as given
// (trimmed by the caller). The result is parsed again before it is given
// out: when the value would not read back as given, or any other value
// would read differently, the failure says what broke.
Result<QByteArray> profileWithValue(const QByteArray& utf8, const QString& section,
                                    const QString& key, const QString& value);
