#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// The few words just before and after a selection, kept with a highlight and put into links
// that open a page at the highlighted spot: at most 30 characters a side, whole words only, on
// the selection's line, white-space runs collapsed to one space. Pure; lengths in characters.
namespace vorn::SelectionQuoteContext {

using Context = std::pair<std::optional<std::string>, std::optional<std::string>>; // prefix, suffix

inline constexpr std::int64_t cutLength = 30;

std::optional<std::string> prefix(std::string_view textBefore);
std::optional<std::string> suffix(std::string_view textAfter);
// `location` and `length` in UTF-16 code units of `text`; both sides absent for a range
// outside the text or one that splits a character.
Context around(std::int64_t location, std::int64_t length, std::string_view text);
// Around the first occurrence of the selection in the text, both collapsed first.
Context around(std::string_view selection, std::string_view text);

} // namespace vorn::SelectionQuoteContext
