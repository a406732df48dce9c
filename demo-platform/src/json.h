#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace demo {

// `text` as a JSON string literal, quotes included. Text from requests may
// hold any bytes; invalid UTF-8 becomes U+FFFD so that the result always
// parses.
std::string jsonString(std::string_view text);

// Builds one JSON object, member by member, in the order they are added.
class JsonObject
{
public:
    JsonObject& text(std::string_view key, std::string_view value);
    JsonObject& number(std::string_view key, std::int64_t value);
    JsonObject& flag(std::string_view key, bool value);
    JsonObject& null(std::string_view key);
    JsonObject& raw(std::string_view key, std::string_view json); // an already encoded value
    JsonObject& merge(const JsonObject& other);                   // appends its members

    bool empty() const { return m_members.empty(); }
    // The members without the braces, for splicing into another object.
    const std::string& members() const { return m_members; }
    std::string str() const { return '{' + m_members + '}'; }

private:
    void key(std::string_view name);

    std::string m_members;
};

} // namespace demo
