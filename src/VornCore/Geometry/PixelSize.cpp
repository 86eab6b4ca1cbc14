#include "VornCore/Geometry/PixelSize.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"

namespace vorn {

nlohmann::ordered_json PixelSize::toJSON() const { return {{"width", width}, {"height", height}}; }

PixelSize PixelSize::fromJSON(const JSONReader& in) {
    return {in.required<std::int64_t>("width"), in.required<std::int64_t>("height")};
}

} // namespace vorn

std::size_t std::hash<vorn::PixelSize>::operator()(const vorn::PixelSize& size) const noexcept {
    std::size_t seed = std::hash<std::int64_t>{}(size.width);
    vorn::hashCombine(seed, std::hash<std::int64_t>{}(size.height));
    return seed;
}
