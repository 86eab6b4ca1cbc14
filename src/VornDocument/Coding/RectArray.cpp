#include "VornDocument/Coding/RectArray.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"

#include <fmt/format.h>

namespace vorn {

std::array<double, 4> decodeRectQuad(const JSONReader& in) {
    if (in.json().is_array()) {
        const auto elements = in.elements();
        if (elements.size() != 4)
            in.failHere(fmt::format("a rect is [x, y, width, height] (4 numbers), got {}",
                                    elements.size()));
        return {elements[0].as<double>(), elements[1].as<double>(), elements[2].as<double>(),
                elements[3].as<double>()};
    }
    return {in.required<double>("x"), in.required<double>("y"), in.required<double>("width"),
            in.required<double>("height")};
}

nlohmann::ordered_json RectArray::toJSON() const {
    return nlohmann::ordered_json::array({encodeFiniteNumber(x, "x"), encodeFiniteNumber(y, "y"),
                                          encodeFiniteNumber(width, "width"),
                                          encodeFiniteNumber(height, "height")});
}

RectArray RectArray::fromJSON(const JSONReader& in) {
    const auto [x, y, width, height] = decodeRectQuad(in);
    return {x, y, width, height};
}

} // namespace vorn

std::size_t std::hash<vorn::RectArray>::operator()(const vorn::RectArray& rect) const noexcept {
    std::size_t seed = 0;
    for (const double field : {rect.x, rect.y, rect.width, rect.height})
        vorn::hashCombine(seed, vorn::hashDouble(field));
    return seed;
}
