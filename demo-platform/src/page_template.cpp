/*
 * Fills the {{name}} places of embedded page templates and escapes text for HTML. PageValues
 * stores named values and escapes those given as text when they are stored. renderPage copies the
 * template, swapping each place for its stored value.
 */
#include "page_template.h"

#include "embedded_files.h"

#include <stdexcept>

namespace demo {

// Covers the five characters that matter in text and quoted attributes, e.g. a<b & "c" -> a&lt;b
// &amp; &quot;c&quot;.
std::string htmlEscape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

PageValues& PageValues::text(std::string_view name, std::string_view value)
{
    // A later value under the same name replaces the earlier one.
    m_values[std::string(name)] = htmlEscape(value);
    return *this;
}

PageValues& PageValues::markup(std::string_view name, std::string markup)
{
    m_values[std::string(name)] = std::move(markup);
    return *this;
}

const std::string* PageValues::find(std::string_view name) const
{
    const auto it = m_values.find(name);
    return it == m_values.end() ? nullptr : &it->second;
}

std::string renderPage(std::string_view name, const PageValues& values)
{
    const auto page = findEmbeddedFile(name);
    if (!page)
        throw std::runtime_error("page template missing: " + std::string(name));
    std::string_view rest = *page;
    std::string out;
    out.reserve(rest.size() + 256);
    for (;;) {
        const std::size_t open = rest.find("{{");
        // An unclosed {{ ends the scan, and the rest is copied as it stands, e.g. "a {{x" stays "a
        // {{x".
        const std::size_t close = open == std::string_view::npos ? open : rest.find("}}", open + 2);
        if (close == std::string_view::npos) {
            out.append(rest);
            return out;
        }
        out.append(rest.substr(0, open));
        // Names are not trimmed, so {{ x }} looks up " x ". Inserted values are not scanned again
        // for places.
        if (const std::string* value = values.find(rest.substr(open + 2, close - open - 2)))
            out += *value;
        rest.remove_prefix(close + 2);
    }
}

} // namespace demo
