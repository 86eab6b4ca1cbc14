#include "VornCore/Geometry/ScreenPoint.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"

namespace vorn {

ScreenPoint ScreenPoint::fromAppKitPoint(const ScreenPoint& appKitPoint,
                                         double primaryDisplayHeight) {
    return {appKitPoint.x, primaryDisplayHeight - appKitPoint.y};
}

ScreenPoint ScreenPoint::appKitPoint(double primaryDisplayHeight) const {
    return {x, primaryDisplayHeight - y};
}

nlohmann::ordered_json ScreenPoint::toJSON() const { return {{"x", x}, {"y", y}}; }

ScreenPoint ScreenPoint::fromJSON(const JSONReader& in) {
    return {in.required<double>("x"), in.required<double>("y")};
}

} // namespace vorn

std::size_t
std::hash<vorn::ScreenPoint>::operator()(const vorn::ScreenPoint& point) const noexcept {
    std::size_t seed = vorn::hashDouble(point.x);
    vorn::hashCombine(seed, vorn::hashDouble(point.y));
    return seed;
}
