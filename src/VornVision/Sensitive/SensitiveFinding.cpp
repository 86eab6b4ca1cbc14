#include "VornVision/Sensitive/SensitiveFinding.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace vorn {

PixelRect SensitiveFinding::redactionRect(const PixelRect& rect) {
    const double side = std::min(std::abs(rect.width), std::abs(rect.height));
    const double pad = std::max(2.0, std::ceil(side * 0.15));
    return {.x = rect.x - pad,
            .y = rect.y - pad,
            .width = rect.width + 2 * pad,
            .height = rect.height + 2 * pad};
}

PixelRect SensitiveFinding::Segment::redactionBox() const { return redactionRect(boundingBox); }

nlohmann::ordered_json SensitiveFinding::Segment::toJSON() const {
    return {{"lineIndex", lineIndex},
            {"characterRange", characterRange.toJSON()},
            {"boundingBox", boundingBox.toJSON()}};
}

SensitiveFinding::Segment SensitiveFinding::Segment::fromJSON(const JSONReader& in) {
    return {.lineIndex = in.required<std::int64_t>("lineIndex"),
            .characterRange = in.required<CharacterRange>("characterRange"),
            .boundingBox = in.required<PixelRect>("boundingBox")};
}

nlohmann::ordered_json SensitiveFinding::toJSON() const {
    return {{"kind", jsonFrom(kind)},
            {"confidence", encodeFiniteNumber(confidence, "confidence")},
            {"boundingBox", boundingBox.toJSON()},
            {"segments", jsonFrom(segments)},
            {"preview", preview}};
}

SensitiveFinding SensitiveFinding::fromJSON(const JSONReader& in) {
    return {.kind = in.required<SensitiveKind>("kind"),
            .confidence = in.required<double>("confidence"),
            .boundingBox = in.required<PixelRect>("boundingBox"),
            .segments = in.required<std::vector<Segment>>("segments"),
            .preview = in.required<std::string>("preview")};
}

nlohmann::ordered_json SensitiveTextMatch::toJSON() const {
    return {{"kind", jsonFrom(kind)},
            {"confidence", encodeFiniteNumber(confidence, "confidence")},
            {"characterRanges", jsonFrom(characterRanges)},
            {"preview", preview}};
}

SensitiveTextMatch SensitiveTextMatch::fromJSON(const JSONReader& in) {
    return {.kind = in.required<SensitiveKind>("kind"),
            .confidence = in.required<double>("confidence"),
            .characterRanges = in.required<std::vector<CharacterRange>>("characterRanges"),
            .preview = in.required<std::string>("preview")};
}

} // namespace vorn

std::size_t std::hash<vorn::SensitiveFinding::Segment>::operator()(
    const vorn::SensitiveFinding::Segment& segment) const noexcept {
    return vorn::hashValues(segment.lineIndex, segment.characterRange, segment.boundingBox);
}

std::size_t std::hash<vorn::SensitiveFinding>::operator()(
    const vorn::SensitiveFinding& finding) const noexcept {
    std::size_t seed = vorn::hashValues(finding.kind, finding.boundingBox, finding.preview);
    vorn::hashCombine(seed, vorn::hashDouble(finding.confidence));
    for (const auto& segment : finding.segments)
        vorn::hashCombine(seed, std::hash<vorn::SensitiveFinding::Segment>{}(segment));
    return seed;
}

std::size_t std::hash<vorn::SensitiveTextMatch>::operator()(
    const vorn::SensitiveTextMatch& match) const noexcept {
    std::size_t seed = vorn::hashValues(match.kind, match.preview);
    vorn::hashCombine(seed, vorn::hashDouble(match.confidence));
    for (const auto& range : match.characterRanges)
        vorn::hashCombine(seed, std::hash<vorn::CharacterRange>{}(range));
    return seed;
}
