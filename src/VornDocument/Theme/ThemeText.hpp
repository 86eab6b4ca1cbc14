#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The text rules that theme names, ids, keys and messages share: lengths and cuts counted in
// user-perceived characters, the letters-and-digits matching key, and the ascending order
// that compares canonical (NFC) forms by Unicode scalar.
namespace vorn::ThemeText {

std::size_t characterCount(std::string_view text);
// The user-perceived characters in order, each as its UTF-8 text.
std::vector<std::string> characters(std::string_view text);
// The first `count` user-perceived characters.
std::string prefix(std::string_view text, std::size_t count);
// Lower-cased, keeping only letters and numbers of any script: "Night Shift" → "nightshift".
std::string matchingKey(std::string_view text);
// Ascending order of the NFC forms, scalar by scalar (capital ASCII before small).
bool precedes(std::string_view first, std::string_view second);
// True when a character is a control or format character (categories Cc, Cf).
bool hasControlOrFormat(std::string_view text);

} // namespace vorn::ThemeText
