#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace vorn {

// The user-perceived characters (extended grapheme clusters) of UTF-8 text: every position,
// range and count of recognised text is in these units. Ill-formed UTF-8 is segmented as if each
// bad byte were U+FFFD, so every byte still belongs to exactly one character.

// The byte offset where each character starts, then the text's size: n characters give n + 1
// offsets, the empty text gives {0}.
std::vector<std::size_t> graphemeBoundaries(std::string_view text);

// The characters themselves, as views into `text`.
std::vector<std::string_view> graphemeClusters(std::string_view text);

std::size_t graphemeCount(std::string_view text);

// Whether the character's first code point has the Unicode White_Space property; so a carriage
// return followed by a line feed, one character, is whitespace.
bool isWhitespaceCharacter(std::string_view character);

} // namespace vorn
