#pragma once

#include <optional>
#include <string_view>

namespace vorn {

// How loose annotation input writes numbers as text: the whole text is one number as the C
// library reads it in the C locale (decimal, hexadecimal, inf, nan), nothing before or after.
struct SpecNumberText {
    // The number the text stands for, infinite and not-a-number values included; none for any
    // other text, the empty text and text with white space around it.
    static std::optional<double> read(std::string_view text);
    // read(), finite values only.
    static std::optional<double> readFinite(std::string_view text);
    // The text without spaces, tabs and other Unicode space separators at either end; line
    // breaks stay.
    static std::string_view trimmedHorizontally(std::string_view text);
};

} // namespace vorn
