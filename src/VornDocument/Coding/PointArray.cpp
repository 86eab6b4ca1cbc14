#include "VornDocument/Coding/PointArray.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"

#include <fmt/format.h>

namespace vorn {

std::pair<double, double> decodePointPair(const JSONReader& in) {
    if (in.json().is_array()) {
        const auto elements = in.elements();
        if (elements.size() != 2)
            in.failHere(fmt::format("a point is [x, y] (2 numbers), got {}", elements.size()));
        return {elements[0].as<double>(), elements[1].as<double>()};
    }
    return {in.required<double>("x"), in.required<double>("y")};
}

nlohmann::ordered_json PointArray::toJSON() const {
    return nlohmann::ordered_json::array({encodeFiniteNumber(x, "x"), encodeFiniteNumber(y, "y")});
}

PointArray PointArray::fromJSON(const JSONReader& in) {
    const auto [x, y] = decodePointPair(in);
    return {x, y};
}

} // namespace vorn

std::size_t std::hash<vorn::PointArray>::operator()(const vorn::PointArray& point) const noexcept {
    std::size_t seed = 0;
    vorn::hashCombine(seed, vorn::hashDouble(point.x));
    vorn::hashCombine(seed, vorn::hashDouble(point.y));
    return seed;
}
