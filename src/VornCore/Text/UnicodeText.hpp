#pragma once

#include <unicode/unistr.h>

#include <string>
#include <string_view>

namespace vorn {

// Our strings hold UTF-8; ICU works on UTF-16. These are the one bridge between the two.
icu::UnicodeString unicodeFromUTF8(std::string_view text);
std::string utf8FromUnicode(const icu::UnicodeString& text);

// Lower case by the root locale's rules, so that matching is the same on every machine
// whatever the user's language (no Turkish dotless i).
std::string rootLowerCased(std::string_view text);
// The letters of any script, every other character dropped: names compared by their letters
// alone match whatever spaces, dashes or digits stand between the words.
std::string lettersOnly(std::string_view text);

// True when the bytes are well-formed UTF-8 (no stray or missing continuation bytes, overlong
// forms, surrogates or values past U+10FFFF).
bool isValidUTF8(std::string_view text);
// A value from outside as an error message shows it: controls, invisible formatting characters
// and bytes that are not UTF-8 escaped ("\u0000", "\u200B", "\xFF") and a backslash doubled,
// so that a value is never mistaken for another it merely looks like.
std::string visibleText(std::string_view text);

} // namespace vorn
