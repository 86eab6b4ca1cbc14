#include "VornCapture/CaptureGeometry.hpp"

#include "VornCore/Image/ImageDownscaler.hpp"

#include <algorithm>
#include <cmath>

namespace vorn {

std::optional<ScreenRect> CaptureGeometry::intersection(const ScreenRect& a, const ScreenRect& b) {
    auto common = a.intersection(b);
    if (!common || !(common->width > overlapTolerance && common->height > overlapTolerance))
        return std::nullopt;
    return common;
}

std::optional<ScreenRect> CaptureGeometry::unionOf(const std::vector<ScreenRect>& rects) {
    if (rects.empty()) return std::nullopt;
    ScreenRect bounds = rects.front();
    for (const auto& r : rects) bounds = bounds.unionWith(r);
    return bounds;
}

ScreenRect CaptureGeometry::pixelAligned(const ScreenRect& r, double s) {
    const double left = std::floor(r.x * s + 1e-6) / s;
    const double top = std::floor(r.y * s + 1e-6) / s;
    const double right = std::ceil((r.x + r.width) * s - 1e-6) / s;
    const double bottom = std::ceil((r.y + r.height) * s - 1e-6) / s;
    return {left, top, right - left, bottom - top};
}

std::int64_t CaptureGeometry::pixels(double length, double scale) {
    const double product = std::round(length * scale);
    // Callers validate their rectangles first; an unrepresentable product still gives a
    // defined answer rather than undefined conversion.
    if (!std::isfinite(product)) return 1;
    if (product >= 9.2233720368547758e18) return INT64_MAX;
    return std::max<std::int64_t>(static_cast<std::int64_t>(product), 1);
}

PixelSize CaptureGeometry::pixelSize(const ScreenRect& rect, double scale) {
    return {pixels(rect.width, scale), pixels(rect.height, scale)};
}

PixelSize CaptureGeometry::fitted(const PixelSize& size, std::optional<std::int64_t> maxDimension) {
    if (!maxDimension || *maxDimension <= 0) return size;
    return ImageDownscaler::fittedSize(size, *maxDimension);
}

bool CaptureGeometry::isValid(const ScreenRect& rect) {
    return std::isfinite(rect.x) && std::isfinite(rect.y) && std::isfinite(rect.width) &&
           std::isfinite(rect.height) && rect.width > 0 && rect.height > 0;
}

std::optional<RegionCanvas>
CaptureGeometry::regionCanvas(const ScreenRect& rect, const std::vector<DisplayInfo>& displays) {
    std::vector<DisplayInfo> kept;
    std::vector<ScreenRect> frames;
    for (const auto& display : displays)
        if (intersection(display.frame, rect)) {
            kept.push_back(display);
            frames.push_back(display.frame);
        }
    if (kept.empty()) return std::nullopt;
    const auto bounds = *unionOf(frames);
    const auto clipped = intersection(rect, bounds);
    if (!clipped) return std::nullopt;
    double scale = kept.front().scale;
    for (const auto& display : kept) scale = std::max(scale, display.scale);
    // Widening to whole pixels must not push the canvas past the displays.
    const auto final = intersection(pixelAligned(*clipped, scale), bounds);
    if (!final) return std::nullopt;
    return RegionCanvas{*final, scale, pixelSize(*final, scale), std::move(kept)};
}

ScreenPoint WindowImageGeometry::origin(const ScreenRect& frame,
                                        const std::optional<ScreenRect>& contentRect,
                                        const PixelSize& imagePixelSize, double scale) {
    const double imageWidth = static_cast<double>(imagePixelSize.width) / scale;
    const double imageHeight = static_cast<double>(imagePixelSize.height) / scale;
    const double tolerance = 1 / scale;
    if (std::abs(imageWidth - frame.width) <= tolerance &&
        std::abs(imageHeight - frame.height) <= tolerance)
        return frame.origin();
    if (contentRect) {
        const auto& c = *contentRect;
        const bool notAtZero = c.x != 0 || c.y != 0;
        const bool sameSize = std::abs(c.width - imageWidth) <= tolerance &&
                              std::abs(c.height - imageHeight) <= tolerance;
        const bool containsFrame = c.x <= frame.x + tolerance && c.y <= frame.y + tolerance &&
                                   frame.x + frame.width - tolerance <= c.x + c.width &&
                                   frame.y + frame.height - tolerance <= c.y + c.height;
        if (notAtZero && sameSize && containsFrame) return c.origin();
    }
    return {frame.x - (imageWidth - frame.width) / 2, frame.y - (imageHeight - frame.height) / 2};
}

bool WindowImageGeometry::isUndersized(const PixelSize& delivered, const PixelSize& expected) {
    return static_cast<double>(delivered.width) < 0.9 * static_cast<double>(expected.width) ||
           static_cast<double>(delivered.height) < 0.9 * static_cast<double>(expected.height);
}

} // namespace vorn
