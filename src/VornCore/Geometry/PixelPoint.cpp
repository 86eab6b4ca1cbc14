#include "VornCore/Geometry/PixelPoint.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"

namespace vorn {

nlohmann::ordered_json PixelPoint::toJSON() const { return {{"x", x}, {"y", y}}; }

PixelPoint PixelPoint::fromJSON(const JSONReader& in) {
    return {in.required<double>("x"), in.required<double>("y")};
}

} // namespace vorn

std::size_t std::hash<vorn::PixelPoint>::operator()(const vorn::PixelPoint& point) const noexcept {
    std::size_t seed = vorn::hashDouble(point.x);
    vorn::hashCombine(seed, vorn::hashDouble(point.y));
    return seed;
}
