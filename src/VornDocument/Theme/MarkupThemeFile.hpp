#pragma once

#include "VornDocument/Theme/MarkupTheme.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Theme files (".kivvotheme"): reading one from disk under its size cap, decoding its bytes
// (a tagged or untagged theme object, or a plain list of colours) with the warnings of what
// was skipped, and encoding a theme back into file bytes. Pure apart from read().
namespace vorn::MarkupThemeFile {

struct Decoded {
    MarkupTheme theme;
    // What was read but not used: a newer-format note first, then one line per unknown key.
    std::vector<std::string> warnings;

    bool operator==(const Decoded&) const = default;
};

// The file's bytes. Throws VornError: not_found for anything but a regular file,
// invalid_argument over 64 KB, io_error when reading fails.
std::string read(const std::filesystem::path& file);

// Throws VornError invalid_argument with a message for people, or the theme builder's error
// for a colour list. A file without an id takes `fallbackID` when it is a valid id, else
// "imported"; a colour list is named `name`, else "Imported".
Decoded decode(std::string_view bytes, const std::optional<std::string>& name = std::nullopt,
               const std::optional<std::string>& fallbackID = std::nullopt);

// Indented JSON with sorted keys and unescaped slashes, dates in ISO 8601.
std::string encode(const MarkupTheme& theme);

// The message for bytes that are not JSON, given the parser's own description.
std::string notJSONMessage(std::string_view bytes, std::string_view parserError);

} // namespace vorn::MarkupThemeFile
