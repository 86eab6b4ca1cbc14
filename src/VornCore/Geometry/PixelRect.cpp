#include "VornCore/Geometry/PixelRect.hpp"

#include "VornCore/Geometry/RectEdges.hpp"
#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"

#include <algorithm>
#include <cmath>

namespace vorn {

double PixelRect::minX() const { return rectEdges::minEdge(x, width); }
double PixelRect::maxX() const { return rectEdges::maxEdge(x, width); }
double PixelRect::minY() const { return rectEdges::minEdge(y, height); }
double PixelRect::maxY() const { return rectEdges::maxEdge(y, height); }

double PixelRect::area() const { return std::abs(width * height); }

bool PixelRect::isEmpty() const {
    const double product = width * height;
    return product == 0 || !std::isfinite(product);
}

std::optional<PixelRect> PixelRect::clamped(const PixelSize& imageSize) const {
    const auto imageWidth = static_cast<double>(imageSize.width);
    const auto imageHeight = static_cast<double>(imageSize.height);
    const double x0 = minX() <= 0 ? 0 : minX();
    const double x1 = maxX() > imageWidth ? imageWidth : maxX();
    const double y0 = minY() <= 0 ? 0 : minY();
    const double y1 = maxY() > imageHeight ? imageHeight : maxY();
    if (!(x0 < x1 && y0 < y1)) return std::nullopt;
    return PixelRect{x0, y0, x1 - x0, y1 - y0};
}

PixelRect PixelRect::integral() const {
    const double left = std::floor(minX());
    const double top = std::floor(minY());
    return {left, top, std::ceil(maxX()) - left, std::ceil(maxY()) - top};
}

std::optional<PixelRect> PixelRect::intersection(const PixelRect& other) const {
    return rectEdges::intersection(*this, other);
}

PixelRect PixelRect::merged(const PixelRect& other) const {
    return rectEdges::bounds(*this, other);
}

double PixelRect::overlapRatio(const PixelRect& other) const {
    const double overlapWidth = std::min(maxX(), other.maxX()) - std::max(minX(), other.minX());
    if (!(overlapWidth > 0)) return 0;
    const double overlapHeight = std::min(maxY(), other.maxY()) - std::max(minY(), other.minY());
    if (!(overlapHeight > 0)) return 0;
    const double intersection = overlapWidth * overlapHeight;
    return intersection /
           (std::abs(width * height) + std::abs(other.width * other.height) - intersection);
}

PixelRect PixelRect::outset(double amount) const {
    return {minX() - amount, minY() - amount, std::abs(width) + 2 * amount,
            std::abs(height) + 2 * amount};
}

bool PixelRect::encloses(const PixelRect& other) const {
    return minX() <= other.minX() && minY() <= other.minY() && other.maxX() <= maxX() &&
           other.maxY() <= maxY();
}

nlohmann::ordered_json PixelRect::toJSON() const {
    return {{"x", x}, {"y", y}, {"width", width}, {"height", height}};
}

PixelRect PixelRect::fromJSON(const JSONReader& in) {
    return {in.required<double>("x"), in.required<double>("y"), in.required<double>("width"),
            in.required<double>("height")};
}

} // namespace vorn

std::size_t std::hash<vorn::PixelRect>::operator()(const vorn::PixelRect& rect) const noexcept {
    std::size_t seed = vorn::hashDouble(rect.x);
    vorn::hashCombine(seed, vorn::hashDouble(rect.y));
    vorn::hashCombine(seed, vorn::hashDouble(rect.width));
    vorn::hashCombine(seed, vorn::hashDouble(rect.height));
    return seed;
}
