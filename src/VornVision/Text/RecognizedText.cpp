#include "VornVision/Text/RecognizedText.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/Text/GraphemeClusters.hpp"
#include "VornVision/Text/PixelGeometry.hpp"

#include <nlohmann/json.hpp>

namespace vorn {

nlohmann::ordered_json CharacterRange::toJSON() const {
    return nlohmann::ordered_json::array({lowerBound, upperBound});
}

CharacterRange CharacterRange::fromJSON(const JSONReader& in) {
    const auto bounds = in.as<std::vector<std::int64_t>>();
    if (bounds.size() != 2) in.failHere("must hold exactly two whole numbers");
    if (bounds[0] > bounds[1]) in.failHere("has a lower bound greater than its upper bound");
    return {.lowerBound = bounds[0], .upperBound = bounds[1]};
}

nlohmann::ordered_json RecognizedWord::toJSON() const {
    return {{"string", string}, {"range", range.toJSON()}, {"boundingBox", boundingBox.toJSON()}};
}

RecognizedWord RecognizedWord::fromJSON(const JSONReader& in) {
    return {.string = in.required<std::string>("string"),
            .range = in.required<CharacterRange>("range"),
            .boundingBox = in.required<PixelRect>("boundingBox")};
}

nlohmann::ordered_json RecognizedText::toJSON() const {
    return {{"string", string},
            {"confidence", encodeFiniteNumber(confidence, "confidence")},
            {"boundingBox", boundingBox.toJSON()},
            {"words", jsonFrom(words)}};
}

RecognizedText RecognizedText::fromJSON(const JSONReader& in) {
    return {.string = in.required<std::string>("string"),
            .confidence = in.required<double>("confidence"),
            .boundingBox = in.required<PixelRect>("boundingBox"),
            .words = in.required<std::vector<RecognizedWord>>("words")};
}

std::optional<PixelRect>
RecognizedText::boundingBoxForCharacterRange(const CharacterRange& characterRange) const {
    const auto count = static_cast<std::int64_t>(graphemeCount(string));
    if (characterRange.lowerBound < 0 || characterRange.isEmpty() ||
        characterRange.upperBound < characterRange.lowerBound || characterRange.upperBound > count)
        return std::nullopt;
    std::vector<PixelRect> touched;
    for (const auto& word : words)
        if (!word.range.isEmpty() && word.range.overlaps(characterRange))
            touched.push_back(word.boundingBox); // a word touched in part counts whole
    if (!touched.empty()) return PixelGeometry::unionOf(touched);
    // No word to go by (none recognised, or only the spaces between them were asked for): share
    // the line out evenly among its characters.
    const double n = static_cast<double>(count);
    const double left =
        boundingBox.x + boundingBox.width * static_cast<double>(characterRange.lowerBound) / n;
    const double right =
        boundingBox.x + boundingBox.width * static_cast<double>(characterRange.upperBound) / n;
    return PixelRect{
        .x = left, .y = boundingBox.y, .width = right - left, .height = boundingBox.height};
}

std::vector<CharacterRange> RecognizedText::wordRanges(std::string_view text) {
    std::vector<CharacterRange> ranges;
    std::int64_t position = 0;
    std::int64_t wordStart = -1; // -1: between words
    for (const auto character : graphemeClusters(text)) {
        if (isWhitespaceCharacter(character)) {
            if (wordStart >= 0) ranges.push_back({wordStart, position});
            wordStart = -1;
        } else if (wordStart < 0) {
            wordStart = position;
        }
        ++position;
    }
    if (wordStart >= 0) ranges.push_back({wordStart, position});
    return ranges;
}

} // namespace vorn

std::size_t
std::hash<vorn::CharacterRange>::operator()(const vorn::CharacterRange& range) const noexcept {
    return vorn::hashValues(range.lowerBound, range.upperBound);
}

std::size_t
std::hash<vorn::RecognizedWord>::operator()(const vorn::RecognizedWord& word) const noexcept {
    return vorn::hashValues(word.string, word.range, word.boundingBox);
}

std::size_t
std::hash<vorn::RecognizedText>::operator()(const vorn::RecognizedText& line) const noexcept {
    std::size_t seed = vorn::hashValues(line.string, line.boundingBox);
    vorn::hashCombine(seed, vorn::hashDouble(line.confidence));
    for (const auto& word : line.words)
        vorn::hashCombine(seed, std::hash<vorn::RecognizedWord>{}(word));
    return seed;
}
