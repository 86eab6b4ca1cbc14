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

} // namespace vorn
