#pragma once

#include <string>
#include <string_view>

namespace vorn {

// The text forms every lenient lookup of the document module compares: alias tables are
// written in normalised form, so "Top Left", "top_left" and "topLeft" all find "top-left".
struct LenientText {
    // Trims white space and line breaks, turns runs of spaces, underscores and hyphens into one
    // hyphen, splits camel-case humps with a hyphen and lower-cases: "topLeft" gives
    // "top-left", "PNGImage" gives "pngimage", "a.b" stays "a.b". No hyphen at either end.
    static std::string normalize(std::string_view text);

    // "top-left" and "TOP_LEFT" give "topLeft"; text without "-" or "_" comes back unchanged.
    static std::string camelCase(std::string_view text);

    // The text without Unicode white space and line breaks at either end.
    static std::string_view trimmed(std::string_view text);
};

} // namespace vorn
