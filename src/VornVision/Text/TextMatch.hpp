#pragma once

#include "VornCore/Geometry/PixelRect.hpp"
#include "VornVision/Text/RecognizedText.hpp"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorn {

class JSONReader;

// How a text search query matches: literal text with or without letter case and whole words,
// or a regular expression. Written in JSON as its raw value, the case name.
enum class TextMatchMode { exact, contains, caseInsensitive, exactCaseInsensitive, regex };

inline constexpr std::array<TextMatchMode, 5> allTextMatchModes{
    TextMatchMode::exact, TextMatchMode::contains, TextMatchMode::caseInsensitive,
    TextMatchMode::exactCaseInsensitive, TextMatchMode::regex};

std::string_view rawValue(TextMatchMode mode);
// Exactly the five raw values, letter case included; nothing for any other text.
std::optional<TextMatchMode> textMatchModeFromRawValue(std::string_view raw);

// One hit of a text search: the line (its index in the searched array), the characters of that
// line, the pixel box on the image and the text as recognised. A hit across several fragments
// of one row names the first fragment and the part of the hit inside it, and boxes all parts.
struct TextMatch {
    std::int64_t lineIndex = 0;
    CharacterRange characterRange;
    PixelRect boundingBox;
    std::string matchedText;

    bool operator==(const TextMatch&) const = default;

    nlohmann::ordered_json toJSON() const;
    // All four keys required, unknown keys ignored; a range whose lower bound exceeds its upper
    // bound is refused.
    static TextMatch fromJSON(const JSONReader& in);
};

} // namespace vorn

template <>
struct std::hash<vorn::TextMatch> {
    std::size_t operator()(const vorn::TextMatch& match) const noexcept;
};
