#include "VornCore/Geometry/ScreenRect.hpp"

#include "VornCore/Geometry/RectEdges.hpp"
#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"

#include <algorithm>
#include <cmath>

namespace vorn {

double ScreenRect::minX() const { return rectEdges::minEdge(x, width); }
double ScreenRect::maxX() const { return rectEdges::maxEdge(x, width); }
double ScreenRect::minY() const { return rectEdges::minEdge(y, height); }
double ScreenRect::maxY() const { return rectEdges::maxEdge(y, height); }

double ScreenRect::area() const { return std::abs(width * height); }

bool ScreenRect::isEmpty() const {
    const double product = width * height;
    return product == 0 || !std::isfinite(product);
}

ScreenRect ScreenRect::standardized() const {
    return {minX(), minY(), std::abs(width), std::abs(height)};
}

bool ScreenRect::contains(const ScreenPoint& point) const {
    return minX() <= point.x && point.x < maxX() && minY() <= point.y && point.y < maxY();
}

std::optional<ScreenRect> ScreenRect::intersection(const ScreenRect& other) const {
    return rectEdges::intersection(*this, other);
}

ScreenRect ScreenRect::unionWith(const ScreenRect& other) const {
    return rectEdges::bounds(*this, other);
}

ScreenRect ScreenRect::fromAppKitRect(const ScreenRect& appKitRect, double primaryDisplayHeight) {
    const ScreenRect standard = appKitRect.standardized();
    return {standard.x, primaryDisplayHeight - standard.maxY(), standard.width, standard.height};
}

ScreenRect ScreenRect::appKitRect(double primaryDisplayHeight) const {
    const double h = std::abs(height);
    return {minX(), primaryDisplayHeight - minY() - h, std::abs(width), h};
}

nlohmann::ordered_json ScreenRect::toJSON() const {
    return {{"x", x}, {"y", y}, {"width", width}, {"height", height}};
}

ScreenRect ScreenRect::fromJSON(const JSONReader& in) {
    return {in.required<double>("x"), in.required<double>("y"), in.required<double>("width"),
            in.required<double>("height")};
}

} // namespace vorn

std::size_t std::hash<vorn::ScreenRect>::operator()(const vorn::ScreenRect& rect) const noexcept {
    std::size_t seed = vorn::hashDouble(rect.x);
    vorn::hashCombine(seed, vorn::hashDouble(rect.y));
    vorn::hashCombine(seed, vorn::hashDouble(rect.width));
    vorn::hashCombine(seed, vorn::hashDouble(rect.height));
    return seed;
}
