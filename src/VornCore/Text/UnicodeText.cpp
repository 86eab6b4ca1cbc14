#include "VornCore/Text/UnicodeText.hpp"

#include <unicode/locid.h>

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

} // namespace vorn
