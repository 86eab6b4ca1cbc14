#include "VornVision/Text/PixelGeometry.hpp"

#include <algorithm>
#include <cmath>

namespace vorn::PixelGeometry {

PixelRect pixelRect(const NormalizedRect& normalized, std::int64_t imageWidth,
                    std::int64_t imageHeight) {
    const double width = static_cast<double>(imageWidth);
    const double height = static_cast<double>(imageHeight);
    const double minX = std::min(normalized.x, normalized.x + normalized.width);
    const double maxY = std::max(normalized.y, normalized.y + normalized.height);
    const PixelRect scaled{.x = minX * width,
                           .y = (1 - maxY) * height,
                           .width = std::abs(normalized.width) * width,
                           .height = std::abs(normalized.height) * height};
    return clippedToImage(scaled, width, height);
}

PixelRect clippedToImage(const PixelRect& rect, double imageWidth, double imageHeight) {
    const double left = std::max(rect.minX(), 0.0);
    const double right = std::min(rect.maxX(), imageWidth);
    const double top = std::max(rect.minY(), 0.0);
    const double bottom = std::min(rect.maxY(), imageHeight);
    // Touching counts as meeting: a rectangle on the image's edge keeps its extent along it.
    if (left <= right && top <= bottom)
        return {.x = left, .y = top, .width = right - left, .height = bottom - top};
    const auto clamp = [](double value, double limit) {
        if (!(value > 0)) return 0.0;
        return std::min(value, limit);
    };
    return {.x = clamp(rect.minX(), imageWidth), .y = clamp(rect.minY(), imageHeight)};
}

std::optional<PixelRect> unionOf(const std::vector<PixelRect>& rects) {
    if (rects.empty()) return std::nullopt;
    PixelRect bounds = rects.front();
    for (const auto& rect : rects) bounds = bounds.merged(rect);
    return bounds;
}

} // namespace vorn::PixelGeometry
