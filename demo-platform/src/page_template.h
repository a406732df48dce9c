#pragma once

#include <map>
#include <string>
#include <string_view>

namespace demo {

std::string htmlEscape(std::string_view text);

// Values for the {{name}} places of a page template. Texts are escaped when
// they are put in; markup is put in as it stands and must be built from
// escaped parts.
class PageValues
{
public:
    PageValues& text(std::string_view name, std::string_view value);
    PageValues& markup(std::string_view name, std::string markup);

    const std::string* find(std::string_view name) const;

private:
    std::map<std::string, std::string, std::less<>> m_values;
};

// The embedded page `name` with its {{name}} places filled. A place without a
// value is left empty. Throws std::runtime_error for a page that is not there.
std::string renderPage(std::string_view name, const PageValues& values);

} // namespace demo
