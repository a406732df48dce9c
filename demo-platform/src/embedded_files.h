#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace demo {

// The files of demo-platform/pages, compiled in by EmbedFiles.cmake.
struct EmbeddedFile
{
    const char* name; // relative to pages/, e.g. "static/site.css"
    const unsigned char* data;
    std::size_t size;
};

extern const EmbeddedFile kEmbeddedFiles[];
extern const std::size_t kEmbeddedFileCount;

std::optional<std::string_view> findEmbeddedFile(std::string_view name);

} // namespace demo
