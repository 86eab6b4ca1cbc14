#include "VornDocument/Markup/ItemPen.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornDocument/Markup/ItemHighlighter.hpp"

namespace vorn {

const FieldNames& ItemPen::fieldNames() {
    static const FieldNames names{"points", "smoothing"};
    return names;
}

nlohmann::ordered_json ItemPen::toJSON() const {
    nlohmann::ordered_json out = {{"points", encodePointList(points)}};
    if (smoothing != 0.5) out["smoothing"] = encodeFiniteNumber(smoothing, "smoothing");
    return out;
}

ItemPen ItemPen::fromJSON(const JSONReader& in) {
    auto points = decodePointList(in, "points");
    return {std::move(points), in.optional<double>("smoothing").value_or(0.5)};
}

} // namespace vorn

std::size_t std::hash<vorn::ItemPen>::operator()(const vorn::ItemPen& pen) const noexcept {
    std::size_t seed = pen.points.size();
    for (const auto& point : pen.points)
        vorn::hashCombine(seed, std::hash<vorn::PixelPoint>{}(point));
    vorn::hashCombine(seed, vorn::hashDouble(pen.smoothing));
    return seed;
}
