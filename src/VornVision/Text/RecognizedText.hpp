#pragma once

#include "VornCore/Geometry/PixelRect.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class JSONReader;

// A half-open range of character positions (user-perceived characters, not bytes): the lower
// bound is in the range, the upper bound is not. Written in JSON as [lower, upper].
struct CharacterRange {
    std::int64_t lowerBound = 0;
    std::int64_t upperBound = 0;

    bool operator==(const CharacterRange&) const = default;
    bool isEmpty() const { return lowerBound == upperBound; }
    bool overlaps(const CharacterRange& other) const {
        return lowerBound < other.upperBound && other.lowerBound < upperBound;
    }

    nlohmann::ordered_json toJSON() const;
    // Two whole numbers, the lower one first.
    static CharacterRange fromJSON(const JSONReader& in);
};

// One word of a recognised line: its characters, where they sit in the line's text, and where
// the word lies in the image. Producers keep 0 ≤ lower ≤ upper ≤ the line's character count.
struct RecognizedWord {
    std::string string;
    CharacterRange range;
    PixelRect boundingBox;

    bool operator==(const RecognizedWord&) const = default;

    nlohmann::ordered_json toJSON() const;
    static RecognizedWord fromJSON(const JSONReader& in);
};

// One line of text read from an image, the one form in which recognised text travels between
// capture, the editor, the Library, search and redaction (and the elements of ocr.json).
// A plain value: copy it and send it to any thread. Pixel coordinates have a top-left origin.
struct RecognizedText {
    std::string string;
    double confidence = 0; // 0 to 1
    PixelRect boundingBox;
    std::vector<RecognizedWord> words; // in the order of their ranges; may be empty

    bool operator==(const RecognizedText&) const = default;

    // Where a range of this line's characters lies: the union of the whole rectangles of the
    // words it touches, or, touching none, the matching share of the line's rectangle. Nothing for
    // an empty range or one that reaches outside the text.
    std::optional<PixelRect>
    boundingBoxForCharacterRange(const CharacterRange& characterRange) const;

    // The ranges of the runs of non-whitespace characters, in order.
    static std::vector<CharacterRange> wordRanges(std::string_view text);

    nlohmann::ordered_json toJSON() const;
    static RecognizedText fromJSON(const JSONReader& in);
};

} // namespace vorn

template <>
struct std::hash<vorn::CharacterRange> {
    std::size_t operator()(const vorn::CharacterRange& range) const noexcept;
};

template <>
struct std::hash<vorn::RecognizedWord> {
    std::size_t operator()(const vorn::RecognizedWord& word) const noexcept;
};

template <>
struct std::hash<vorn::RecognizedText> {
    std::size_t operator()(const vorn::RecognizedText& line) const noexcept;
};
