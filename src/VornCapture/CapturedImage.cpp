#include "VornCapture/CapturedImage.hpp"

#include "Platform/Image/ImageOperations.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace vorn {
namespace {

// Nearest whole number, halves away from zero; nothing when it cannot be an int64.
std::optional<std::int64_t> roundedEdge(double value) {
    const double rounded = std::round(value);
    if (!std::isfinite(rounded) || rounded < -9.2233720368547758e18 ||
        rounded >= 9.2233720368547758e18)
        return std::nullopt;
    return static_cast<std::int64_t>(rounded);
}

} // namespace

bool isHighDynamicRange(const platform::Image& image) {
    return image.format() == platform::PixelFormat::rgba64Premultiplied;
}

std::optional<CapturedImage> CapturedImage::cropped(const ScreenRect& rect) const {
    const double s = metadata.scale > 0 ? metadata.scale : 1;
    const auto origin = metadata.screenOrigin;
    const auto left = roundedEdge((rect.x - origin.x) * s);
    const auto top = roundedEdge((rect.y - origin.y) * s);
    const auto right = roundedEdge((rect.x + rect.width - origin.x) * s);
    const auto bottom = roundedEdge((rect.y + rect.height - origin.y) * s);
    if (!left || !top || !right || !bottom) return std::nullopt;

    const std::int64_t clampedLeft = std::max<std::int64_t>(*left, 0);
    const std::int64_t clampedTop = std::max<std::int64_t>(*top, 0);
    const std::int64_t clampedRight = std::min<std::int64_t>(*right, image.width());
    const std::int64_t clampedBottom = std::min<std::int64_t>(*bottom, image.height());
    if (clampedLeft >= clampedRight || clampedTop >= clampedBottom) return std::nullopt;

    auto cut = platform::crop(image, static_cast<int>(clampedLeft), static_cast<int>(clampedTop),
                              static_cast<int>(clampedRight - clampedLeft),
                              static_cast<int>(clampedBottom - clampedTop));
    if (!cut || cut->width() < 1 || cut->height() < 1) return std::nullopt;

    CapturedImage result = *this;
    result.metadata.screenOrigin = {origin.x + static_cast<double>(clampedLeft) / s,
                                    origin.y + static_cast<double>(clampedTop) / s};
    result.metadata.pixelSize = {cut->width(), cut->height()};
    result.image = std::move(*cut);
    return result;
}

} // namespace vorn
