#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Lengths of texts read from other applications, counted as people see characters (extended
// grapheme clusters), and the one way such texts are cut short.
namespace vorn::AXText {

std::int64_t characterCount(std::string_view text);
// The text when it has at most `length` characters; otherwise its first `length` - 1 and "…",
// exactly `length` characters. A length below 1 is taken as 1.
std::string cut(std::string_view text, std::int64_t length);
// Empty and missing texts are both absent; others are cut to `length`.
std::optional<std::string> cutOptional(const std::optional<std::string>& text, std::int64_t length);

// Grapheme offset of a code-point offset of `text` (the bus counts code points); an offset
// inside a cluster counts that cluster as reached. Offsets past the end give the count.
std::int64_t graphemeOffset(std::string_view text, std::int64_t codePointOffset);

} // namespace vorn::AXText
