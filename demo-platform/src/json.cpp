/*
 * Encodes text as JSON string literals and builds JSON objects as one growing string of members.
 * jsonString walks its input one UTF-8 sequence at a time: utf8SequenceLength checks each
 * sequence, each invalid byte becomes a U+FFFD escape, ASCII is escaped where JSON needs it, and
 * valid multibyte sequences are copied unchanged. JsonObject puts a comma before every member
 * after the first, so members(), merge() and str() can splice or wrap the result.
 */
#include "json.h"

#include <cstdio>

namespace demo {
namespace {

// Length of the valid UTF-8 sequence at the start of `text`, or 0.
std::size_t utf8SequenceLength(std::string_view text)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const auto continuation = [&](std::size_t i) {
        return i < text.size() && (byte(i) & 0xC0) == 0x80;
    };
    // The text must not be empty; jsonString calls this only while bytes remain.
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    // Lead bytes 0xC0 and 0xC1 are left out because they could only start overlong two-byte forms.
    if (lead >= 0xC2 && lead <= 0xDF)
        return continuation(1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (!continuation(1) || !continuation(2))
            return 0;
        // After 0xE0, a second byte below 0xA0 would encode a code point below U+0800, which fits
        // in fewer bytes.
        if (lead == 0xE0 && byte(1) < 0xA0)
            return 0; // overlong
        if (lead == 0xED && byte(1) > 0x9F)
            return 0; // surrogate
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (!continuation(1) || !continuation(2) || !continuation(3))
            return 0;
        // After 0xF0, a second byte below 0x90 would encode below U+10000; after 0xF4, one above
        // 0x8F would pass U+10FFFF.
        if (lead == 0xF0 && byte(1) < 0x90)
            return 0;
        if (lead == 0xF4 && byte(1) > 0x8F)
            return 0;
        return 4;
    }
    return 0;
}

} // namespace

std::string jsonString(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    while (!text.empty()) {
        const std::size_t length = utf8SequenceLength(text);
        if (length == 0) {
            out += "\\ufffd";
            text.remove_prefix(1);
            continue;
        }
        if (length == 1) {
            const char c = text[0];
            switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x",
                                  static_cast<unsigned char>(c));
                    out += escaped;
                } else {
                    out += c;
                }
            }
        } else {
            out.append(text.substr(0, length));
        }
        text.remove_prefix(length);
    }
    out += '"';
    return out;
}

// Keys are not checked for duplicates: adding the same key twice writes it twice.
void JsonObject::key(std::string_view name)
{
    if (!m_members.empty())
        m_members += ',';
    m_members += jsonString(name);
    m_members += ':';
}

JsonObject& JsonObject::text(std::string_view key, std::string_view value)
{
    this->key(key);
    m_members += jsonString(value);
    return *this;
}

JsonObject& JsonObject::number(std::string_view key, std::int64_t value)
{
    this->key(key);
    m_members += std::to_string(value);
    return *this;
}

JsonObject& JsonObject::flag(std::string_view key, bool value)
{
    this->key(key);
    m_members += value ? "true" : "false";
    return *this;
}

JsonObject& JsonObject::null(std::string_view key)
{
    this->key(key);
    m_members += "null";
    return *this;
}

// The value is spliced in unchecked, so the caller must pass valid JSON.
JsonObject& JsonObject::raw(std::string_view key, std::string_view json)
{
    this->key(key);
    m_members += json;
    return *this;
}

// Merging an empty object adds nothing, and the comma goes in only when both sides have members,
// so no stray comma appears.
JsonObject& JsonObject::merge(const JsonObject& other)
{
    if (!other.m_members.empty()) {
        if (!m_members.empty())
            m_members += ',';
        m_members += other.m_members;
    }
    return *this;
}

} // namespace demo
