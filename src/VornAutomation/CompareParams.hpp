#pragma once

#include "VornAutomation/CaptureParams.hpp"
#include "VornAutomation/ImageSource.hpp"
#include "VornAutomation/WireEnum.hpp"
#include "VornAutomation/WireMessageHash.hpp"

#include "VornCore/Geometry/PixelRect.hpp"
#include "VornCore/Image/ImageFormat.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class JSONReader;

// One side of a comparison, and the image input of the tools that take a capture id, a path or
// a Library item: exactly one field is meant to be given, which validate(as:) checks. A bare
// JSON string reads as a capture id; writing always gives the object.
struct CompareSource {
    std::optional<std::string> captureID = std::nullopt;
    std::optional<std::string> path = std::nullopt;
    std::optional<std::string> itemID = std::nullopt;
    std::optional<CaptureParams> capture = std::nullopt;

    // Nothing for a Library item, which is no image source of its own, or for an empty side.
    std::optional<ImageSource> imageSource() const;

    // `name` is the JSON path the caller knows the side by ("before", "sources[2]"); it opens the
    // messages of the one-of and item id checks. The image source's own checks keep theirs.
    void validate(std::string_view name) const;

    bool operator==(const CompareSource&) const = default;
    nlohmann::ordered_json toJSON() const;
    static CompareSource fromJSON(const JSONReader& in);
};

enum class CompareIgnorePreset { clock };
enum class CompareImageKind { overlay, after, before };

template <>
struct WireEnumTraits<CompareIgnorePreset> {
    static constexpr RawValueTable<CompareIgnorePreset, 1> rawValues{{
        {CompareIgnorePreset::clock, "clock"},
    }};
};

template <>
struct WireEnumTraits<CompareImageKind> {
    static constexpr RawValueTable<CompareImageKind, 3> rawValues{{
        {CompareImageKind::overlay, "overlay"},
        {CompareImageKind::after, "after"},
        {CompareImageKind::before, "before"},
    }};
};

// The params of "compare". Reading checks JSON types only and applies no default; the lists of
// presets, includes and image kinds stay plain texts so that validate() can name a bad entry
// together with the valid ones.
struct CompareParams {
    static constexpr int maxIgnoreText = 10;
    static constexpr int maxIgnoreTextLength = 200; // characters

    CompareSource before{};
    std::optional<CompareSource> after = std::nullopt; // absent: the app captures again
    std::optional<std::string> align = std::nullopt;
    std::optional<std::int64_t> tolerance = std::nullopt;
    std::optional<double> minRegion = std::nullopt; // points
    std::optional<double> mergeGap = std::nullopt;  // points
    std::optional<std::int64_t> maxRegions = std::nullopt;
    std::optional<std::string> compareOn = std::nullopt;
    std::optional<std::vector<PixelRect>> ignoreRects = std::nullopt;
    std::optional<std::string> ignoreUnits = std::nullopt;
    std::optional<std::vector<std::string>> ignoreText = std::nullopt;
    std::optional<std::vector<std::string>> ignore = std::nullopt;
    std::optional<std::vector<std::string>> include = std::nullopt;
    std::optional<std::vector<std::string>> images = std::nullopt;
    std::optional<std::int64_t> maxDimension = std::nullopt;
    std::optional<ImageFormat> format = std::nullopt;
    std::optional<double> quality = std::nullopt;
    std::optional<bool> inlineImage = std::nullopt; // "inline" on the wire

    // Throws invalid_argument for the first fault, in the order an agent is best helped by: the
    // sides first, then each option as the record lists them.
    void validate() const;

    bool alignsToTarget() const;
    bool wantsText() const;
    // Known presets of `ignore` in order, duplicates kept.
    std::vector<CompareIgnorePreset> ignorePresets() const;
    bool needsText() const;
    // Known kinds of `images` in order, duplicates kept; [overlay] when `images` is absent.
    std::vector<CompareImageKind> imageKinds() const;

    bool operator==(const CompareParams&) const = default;
    nlohmann::ordered_json toJSON() const;
    static CompareParams fromJSON(const JSONReader& in);
};

template <>
inline constexpr bool isWireMessage<CompareSource> = true;
template <>
inline constexpr bool isWireMessage<CompareParams> = true;

} // namespace vorn
