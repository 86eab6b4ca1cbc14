#pragma once

#include "VornVision/Text/RecognizedText.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// A UTF-8 text seen as its user-perceived characters (extended grapheme clusters): the unit
// of every position the sensitive-data rules report. Character properties are those of a
// character's first code point.
class CharacterText {
public:
    explicit CharacterText(std::string text);

    const std::string& string() const { return m_text; }
    std::int64_t size() const { return static_cast<std::int64_t>(m_boundaries.size()) - 1; }
    std::string_view at(std::int64_t index) const;
    // The characters of the range, its bounds clamped to the text.
    std::string slice(std::int64_t lower, std::int64_t upper) const;
    std::string slice(const CharacterRange& range) const {
        return slice(range.lowerBound, range.upperBound);
    }
    // Byte offset of a character position (size() gives the text's byte size).
    std::size_t byteOffset(std::int64_t index) const {
        return m_boundaries[static_cast<std::size_t>(index)];
    }
    // The character position starting at a byte offset (size() at the end), or nothing when the
    // offset falls inside a character or beyond the text.
    std::optional<std::int64_t> characterAtByte(std::size_t offset) const;

    bool isNumber(std::int64_t index) const;
    bool isLetter(std::int64_t index) const;
    bool isWhitespace(std::int64_t index) const;

private:
    std::string m_text;
    std::vector<std::size_t> m_boundaries;
};

// Properties of one character (its first code point): Unicode numeric (Nd, Nl, No), alphabetic,
// White_Space, upper-case and lower-case, ASCII hexadecimal digit.
namespace CharacterProperties {
char32_t firstCodePoint(std::string_view character);
bool isNumber(std::string_view character);
bool isLetter(std::string_view character);
bool isWhitespace(std::string_view character);
bool isUppercase(std::string_view character);
bool isLowercase(std::string_view character);
bool isPunctuationOrSymbol(std::string_view character);
bool isHexDigit(std::string_view character);
// The integral numeric value, or -1 when the character has none.
int wholeNumberValue(std::string_view character);
} // namespace CharacterProperties

} // namespace vorn
