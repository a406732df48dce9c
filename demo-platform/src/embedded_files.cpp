/*
 * Finds a compiled-in page file by its exact name with a linear scan and returns a view of its
 * bytes, or nothing when no name matches.
 */
#include "embedded_files.h"

namespace demo {

std::optional<std::string_view> findEmbeddedFile(std::string_view name)
{
    for (std::size_t i = 0; i < kEmbeddedFileCount; ++i) {
        const EmbeddedFile& file = kEmbeddedFiles[i];
        if (name == file.name)
            return std::string_view(reinterpret_cast<const char*>(file.data), file.size);
    }
    return std::nullopt;
}

} // namespace demo
