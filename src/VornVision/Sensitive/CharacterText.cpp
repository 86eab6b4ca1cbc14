#include "VornVision/Sensitive/CharacterText.hpp"

#include "VornCore/Text/GraphemeClusters.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cmath>

namespace vorn {

CharacterText::CharacterText(std::string text)
    : m_text(std::move(text)), m_boundaries(graphemeBoundaries(m_text)) {}

std::string_view CharacterText::at(std::int64_t index) const {
    const auto i = static_cast<std::size_t>(index);
    return std::string_view(m_text).substr(m_boundaries[i], m_boundaries[i + 1] - m_boundaries[i]);
}

std::string CharacterText::slice(std::int64_t lower, std::int64_t upper) const {
    lower = std::clamp<std::int64_t>(lower, 0, size());
    upper = std::clamp<std::int64_t>(upper, lower, size());
    return m_text.substr(byteOffset(lower), byteOffset(upper) - byteOffset(lower));
}

std::optional<std::int64_t> CharacterText::characterAtByte(std::size_t offset) const {
    const auto found = std::lower_bound(m_boundaries.begin(), m_boundaries.end(), offset);
    if (found == m_boundaries.end() || *found != offset) return std::nullopt;
    return static_cast<std::int64_t>(found - m_boundaries.begin());
}

bool CharacterText::isNumber(std::int64_t index) const {
    return CharacterProperties::isNumber(at(index));
}
bool CharacterText::isLetter(std::int64_t index) const {
    return CharacterProperties::isLetter(at(index));
}
bool CharacterText::isWhitespace(std::int64_t index) const {
    return CharacterProperties::isWhitespace(at(index));
}

namespace CharacterProperties {

char32_t firstCodePoint(std::string_view character) {
    if (character.empty()) return 0xFFFD;
    std::int32_t offset = 0;
    UChar32 first = 0;
    U8_NEXT(character.data(), offset,
            static_cast<std::int32_t>(std::min<std::size_t>(character.size(), 4)), first);
    return first < 0 ? 0xFFFD : static_cast<char32_t>(first);
}

bool isNumber(std::string_view character) {
    const auto type = u_charType(static_cast<UChar32>(firstCodePoint(character)));
    return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

bool isLetter(std::string_view character) {
    return u_hasBinaryProperty(static_cast<UChar32>(firstCodePoint(character)), UCHAR_ALPHABETIC);
}

bool isWhitespace(std::string_view character) {
    return !character.empty() &&
           u_hasBinaryProperty(static_cast<UChar32>(firstCodePoint(character)), UCHAR_WHITE_SPACE);
}

bool isUppercase(std::string_view character) {
    return u_hasBinaryProperty(static_cast<UChar32>(firstCodePoint(character)), UCHAR_UPPERCASE);
}

bool isLowercase(std::string_view character) {
    return u_hasBinaryProperty(static_cast<UChar32>(firstCodePoint(character)), UCHAR_LOWERCASE);
}

bool isPunctuationOrSymbol(std::string_view character) {
    const auto mask = U_GET_GC_MASK(static_cast<UChar32>(firstCodePoint(character)));
    return (mask & (U_GC_P_MASK | U_GC_S_MASK)) != 0;
}

bool isHexDigit(std::string_view character) {
    if (character.size() != 1) return false;
    const char c = character[0];
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int wholeNumberValue(std::string_view character) {
    if (!isNumber(character)) return -1;
    const double value = u_getNumericValue(static_cast<UChar32>(firstCodePoint(character)));
    if (value == U_NO_NUMERIC_VALUE || value < 0 || value != std::floor(value) || value > 1e6)
        return -1;
    return static_cast<int>(value);
}

} // namespace CharacterProperties

} // namespace vorn
