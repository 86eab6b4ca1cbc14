#include "VornCore/Text/UnicodeText.hpp"

#include <unicode/locid.h>
#include <unicode/uchar.h>

#include <cstdint>

namespace vorn {

icu::UnicodeString unicodeFromUTF8(std::string_view text) {
    return icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
}

std::string utf8FromUnicode(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::string rootLowerCased(std::string_view text) {
    return utf8FromUnicode(unicodeFromUTF8(text).toLower(icu::Locale::getRoot()));
}

std::string lettersOnly(std::string_view text) {
    const icu::UnicodeString in = unicodeFromUTF8(text);
    icu::UnicodeString out;
    for (std::int32_t i = 0; i < in.length(); i = in.moveIndex32(i, 1)) {
        const UChar32 c = in.char32At(i);
        if (u_isalpha(c)) out.append(c);
    }
    return utf8FromUnicode(out);
}

} // namespace vorn
