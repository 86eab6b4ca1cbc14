#include "VornDocument/Canvas/CanvasInset.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/Text/DecimalText.hpp"
#include "VornDocument/Coding/UnknownKeys.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace vorn {

namespace {

CanvasInset validated(const JSONReader& in, CanvasInset inset) {
    if (!std::isfinite(inset.width) || inset.width < 0 || inset.width > CanvasInset::maximumWidth)
        in.failHere("inset width is 0 to 4096 pixels; got " + shortestDecimal(inset.width));
    return inset;
}

} // namespace

nlohmann::ordered_json CanvasInset::toJSON() const {
    return {{"width", encodeFiniteNumber(width, "inset width")}, {"color", color.toJSON()}};
}

CanvasInset CanvasInset::fromJSON(const JSONReader& in) {
    if (in.isLenient() && in.json().is_number()) return validated(in, {in.as<double>()});
    static const FieldNames keys{"width", "color"};
    rejectUnknownKeys(in, keys, "inset");
    const auto width = in.required<double>("width");
    const auto color = in.optional<RGBAColor>("color").value_or(RGBAColors::white);
    return validated(in, {width, color});
}

std::optional<double> CanvasGrain::normalized(std::optional<double> strength) {
    if (!strength || !std::isfinite(*strength) || *strength <= 0) return std::nullopt;
    return std::min(*strength, maximum);
}

} // namespace vorn

std::size_t
std::hash<vorn::CanvasInset>::operator()(const vorn::CanvasInset& inset) const noexcept {
    std::size_t seed = vorn::hashDouble(inset.width);
    vorn::hashCombine(seed, std::hash<vorn::RGBAColor>{}(inset.color));
    return seed;
}
