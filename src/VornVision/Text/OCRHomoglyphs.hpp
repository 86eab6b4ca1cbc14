#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace vorn {

// Folds the Cyrillic and Greek letters that look like Latin ones, and the typographic dashes,
// to their Latin look-alikes, so that recognised text compares with what the image shows.
// Case is never folded, and a letter carrying a combining mark is a different character and is
// left alone. Safe from any thread.
namespace OCRHomoglyphs {

// Look-alike code point to its canonical Latin form: 54 entries, built once.
const std::unordered_map<char32_t, char32_t>& map();

// The text with every look-alike character replaced; text without one comes back as it was.
std::string normalize(std::string_view text);

} // namespace OCRHomoglyphs

} // namespace vorn
