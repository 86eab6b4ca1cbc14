#include "VornDocument/Markup/ItemBlurType.hpp"

#include "VornCore/Text/UnicodeText.hpp"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <string>

namespace vorn {

namespace {

// Blanks, not line breaks: a text that ends in a line break was not meant as a bare word.
bool isBlank(UChar32 c) { return c == '\t' || u_charType(c) == U_SPACE_SEPARATOR; }

std::string trimmedLowerCased(std::string_view text) {
    auto unicode = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    int32_t start = 0;
    int32_t end = unicode.length();
    while (start < end && isBlank(unicode.char32At(start))) start = unicode.moveIndex32(start, 1);
    while (end > start && isBlank(unicode.char32At(unicode.moveIndex32(end, -1))))
        end = unicode.moveIndex32(end, -1);
    return rootLowerCased(utf8FromUnicode(unicode.tempSubStringBetween(start, end)));
}

} // namespace

std::optional<ItemBlurType> blurTypeFromLenientText(std::string_view text) {
    constexpr std::array<std::string_view, 9> secureWords{
        "irreversible", "safe",   "private",     "privacy",  "redact",
        "redaction",    "strong", "destructive", "pixelated"};
    constexpr std::array<std::string_view, 9> smoothWords{"gaussian", "soft",     "normal",
                                                          "pretty",   "cosmetic", "looks",
                                                          "default",  "standard", "regular"};
    const auto word = trimmedLowerCased(text);
    if (const auto exact = blurTypeFromRawValue(word)) return exact;
    for (const auto secure : secureWords)
        if (word == secure) return ItemBlurType::secure;
    for (const auto smooth : smoothWords)
        if (word == smooth) return ItemBlurType::smooth;
    return std::nullopt;
}

} // namespace vorn
