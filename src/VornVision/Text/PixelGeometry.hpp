#pragma once

#include "VornCore/Geometry/PixelRect.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace vorn {

// A rectangle in a recogniser's normalised image space: both axes run from 0 to 1 across the
// image, with the origin at the bottom-left corner and y growing upwards.
struct NormalizedRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    bool operator==(const NormalizedRect&) const = default;
};

// Conversions from recognisers' geometry to top-left image pixels. Nothing here rounds.
namespace PixelGeometry {

// Scaled to the image, flipped to a top-left origin and clipped to the image. A rectangle wholly
// outside the image becomes a zero-size rectangle on the image's nearest edge.
PixelRect pixelRect(const NormalizedRect& normalized, std::int64_t imageWidth,
                    std::int64_t imageHeight);

// A rectangle already in top-left pixels, clipped to a W × H image exactly as pixelRect clips.
PixelRect clippedToImage(const PixelRect& rect, double imageWidth, double imageHeight);

// The smallest rectangle holding every rectangle of the list, a zero-size one counting as its
// point; nothing for an empty list. (Named unionOf: union is a keyword.)
std::optional<PixelRect> unionOf(const std::vector<PixelRect>& rects);

} // namespace PixelGeometry

} // namespace vorn
