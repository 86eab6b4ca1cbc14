#include "VornCore/Geometry/AxisFactors.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/Image/ImageDownscaler.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

namespace vorn {

namespace {

AxisFactors sizeRatio(const PixelSize& from, const PixelSize& to) {
    if (from.width <= 0 || from.height <= 0) return AxisFactors::identity;
    return {static_cast<double>(to.width) / static_cast<double>(from.width),
            static_cast<double>(to.height) / static_cast<double>(from.height)};
}

bool isPositiveFinite(double value) { return std::isfinite(value) && value > 0; }

// Rectangles that only touch along an edge still meet, giving an empty overlap on that edge;
// only rectangles apart on some axis have no overlap at all.
std::optional<PixelRect> overlap(const PixelRect& a, const PixelRect& b) {
    const double left = std::max(a.minX(), b.minX());
    const double right = std::min(a.maxX(), b.maxX());
    const double top = std::max(a.minY(), b.minY());
    const double bottom = std::min(a.maxY(), b.maxY());
    if (!(left <= right && top <= bottom)) return std::nullopt;
    return PixelRect{left, top, right - left, bottom - top};
}

} // namespace

AxisFactors::AxisFactors(const PixelSize& from, const PixelSize& to)
    : AxisFactors(sizeRatio(from, to)) {}

AxisFactors AxisFactors::fitting(const PixelSize& size, std::int64_t maxDimension) {
    return sizeRatio(size, ImageDownscaler::fittedSize(size, maxDimension));
}

bool AxisFactors::isValid() const { return isPositiveFinite(x) && isPositiveFinite(y); }

AxisFactors AxisFactors::inverted() const {
    if (!isValid()) return identity;
    return {1 / x, 1 / y};
}

double AxisFactors::lengthFactor() const {
    if (!isValid()) return 1;
    if (x == y) return x;
    return std::sqrt(x * y);
}

PixelRect AxisFactors::apply(const PixelRect& rect) const {
    if (isIdentity()) return rect;
    return {rect.x * x, rect.y * y, rect.width * x, rect.height * y};
}

PixelPoint AxisFactors::apply(const PixelPoint& point) const {
    if (isIdentity()) return point;
    return {point.x * x, point.y * y};
}

double AxisFactors::apply(double length) const {
    if (isIdentity()) return length;
    return length * lengthFactor();
}

PixelRect AxisFactors::applyOutward(const PixelRect& rect, const PixelSize& within) const {
    const PixelRect scaled = apply(rect);
    const PixelRect image{0, 0, static_cast<double>(within.width),
                          static_cast<double>(within.height)};
    return overlap(scaled.integral(), image).value_or(scaled);
}

} // namespace vorn

std::size_t
std::hash<vorn::AxisFactors>::operator()(const vorn::AxisFactors& factors) const noexcept {
    std::size_t seed = vorn::hashDouble(factors.x);
    vorn::hashCombine(seed, vorn::hashDouble(factors.y));
    return seed;
}
