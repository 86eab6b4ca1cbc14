#pragma once

#include "Platform/Image/Image.hpp"
#include "VornCore/Color/SRGBColor.hpp"
#include "VornCore/Geometry/PixelRect.hpp"
#include "VornCore/JSON/JSONCodingTraits.hpp"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string_view>

namespace vorn {

class PixelRegion;

// The text and background colours estimated from a region around a piece of text.
struct TextColorEstimate {
    // Ordered: low < medium < high.
    enum class Confidence { low, medium, high };

    SRGBColor foreground;
    SRGBColor background; // the region's dominant colour
    Confidence confidence = Confidence::low;
    double backgroundShare = 0; // of the region's pixels, 0...1

    // WCAG contrast ratio and APCA Lc of the clamped colours.
    double ratio() const;
    double apcaLc() const;

    bool operator==(const TextColorEstimate&) const = default;
};

std::string_view rawValue(TextColorEstimate::Confidence confidence);

template <>
struct JSONDecoding<TextColorEstimate::Confidence> {
    static TextColorEstimate::Confidence fromJSON(const JSONReader& in);
};

template <>
struct JSONEncoding<TextColorEstimate::Confidence> {
    static nlohmann::ordered_json toJSON(TextColorEstimate::Confidence confidence);
};

// Estimates text colours for contrast reports and text-style matching. Stateless; any thread.
namespace TextColorEstimator {

// Nothing for a region narrower or lower than 2 pixels, or with at most three pixels that
// stand out from the background.
std::optional<TextColorEstimate> estimate(const PixelRegion& region);
// The same over a box of the image, read in its own colour space; nothing when the box holds
// no whole pixel of the image.
std::optional<TextColorEstimate> estimate(const platform::Image& image, const PixelRect& box);

// The region's pixel farthest from the colour in OKLab, the first on a tie.
SRGBColor farthest(const SRGBColor& color, const PixelRegion& region);

} // namespace TextColorEstimator

} // namespace vorn

template <>
struct std::hash<vorn::TextColorEstimate> {
    std::size_t operator()(const vorn::TextColorEstimate& estimate) const noexcept;
};
