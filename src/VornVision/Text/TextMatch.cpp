#include "VornVision/Text/TextMatch.hpp"

#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/JSON/RawValues.hpp"

#include <nlohmann/json.hpp>

#include <functional>

namespace vorn {

namespace {

constexpr RawValueTable<TextMatchMode, 5> modeRawValues{{
    {TextMatchMode::exact, "exact"},
    {TextMatchMode::contains, "contains"},
    {TextMatchMode::caseInsensitive, "caseInsensitive"},
    {TextMatchMode::exactCaseInsensitive, "exactCaseInsensitive"},
    {TextMatchMode::regex, "regex"},
}};

} // namespace

std::string_view rawValue(TextMatchMode mode) { return rawValueIn(modeRawValues, mode); }

std::optional<TextMatchMode> textMatchModeFromRawValue(std::string_view raw) {
    return caseFromRawValue(modeRawValues, raw);
}

nlohmann::ordered_json TextMatch::toJSON() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["lineIndex"] = lineIndex;
    out["characterRange"] = characterRange.toJSON();
    out["boundingBox"] = boundingBox.toJSON();
    out["matchedText"] = matchedText;
    return out;
}

TextMatch TextMatch::fromJSON(const JSONReader& in) {
    return {.lineIndex = in.required<std::int64_t>("lineIndex"),
            .characterRange = in.required<CharacterRange>("characterRange"),
            .boundingBox = in.required<PixelRect>("boundingBox"),
            .matchedText = in.required<std::string>("matchedText")};
}

} // namespace vorn

std::size_t std::hash<vorn::TextMatch>::operator()(const vorn::TextMatch& match) const noexcept {
    std::size_t seed = std::hash<std::int64_t>{}(match.lineIndex);
    for (const std::size_t value :
         {std::hash<vorn::CharacterRange>{}(match.characterRange),
          std::hash<double>{}(match.boundingBox.x), std::hash<double>{}(match.boundingBox.y),
          std::hash<double>{}(match.boundingBox.width),
          std::hash<double>{}(match.boundingBox.height),
          std::hash<std::string>{}(match.matchedText)})
        seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    return seed;
}
