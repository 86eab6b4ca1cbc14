#include "VornDocument/Canvas/CanvasBorder.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornDocument/Coding/UnknownKeys.hpp"

#include <nlohmann/json.hpp>

namespace vorn {

nlohmann::ordered_json CanvasBorder::toJSON() const {
    nlohmann::ordered_json out = {{"width", encodeFiniteNumber(width, "border width")}};
    if (color != defaultColor) out["color"] = color.toJSON();
    return out;
}

CanvasBorder CanvasBorder::fromJSON(const JSONReader& in) {
    if (in.isLenient() && in.json().is_number()) return {in.as<double>(), defaultColor};
    static const FieldNames keys{"width", "color"};
    rejectUnknownKeys(in, keys, "border");
    const auto width = in.required<double>("width");
    return {width, in.optional<RGBAColor>("color").value_or(defaultColor)};
}

} // namespace vorn

std::size_t
std::hash<vorn::CanvasBorder>::operator()(const vorn::CanvasBorder& border) const noexcept {
    std::size_t seed = vorn::hashDouble(border.width);
    vorn::hashCombine(seed, std::hash<vorn::RGBAColor>{}(border.color));
    return seed;
}
