#include "VornDocument/Markup/ItemStar.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"

namespace vorn {

const FieldNames& ItemStar::fieldNames() {
    static const FieldNames names{"rect", "points", "innerRadius", "rotation"};
    return names;
}

nlohmann::ordered_json ItemStar::toJSON() const {
    nlohmann::ordered_json out = {{"rect", rect.toJSON()}};
    if (points != 5) out["points"] = points;
    if (innerRadius != 0.5) out["innerRadius"] = encodeFiniteNumber(innerRadius, "innerRadius");
    if (rotation != 0) out["rotation"] = encodeFiniteNumber(rotation, "rotation");
    return out;
}

ItemStar ItemStar::fromJSON(const JSONReader& in) {
    return {.rect = in.required<Region>("rect"),
            .points = in.optional<int>("points").value_or(5),
            .innerRadius = in.optional<double>("innerRadius").value_or(0.5),
            .rotation = in.optional<double>("rotation").value_or(0)};
}

} // namespace vorn

std::size_t std::hash<vorn::ItemStar>::operator()(const vorn::ItemStar& star) const noexcept {
    return vorn::hashValues(star.rect, star.points, vorn::hashDouble(star.innerRadius),
                            vorn::hashDouble(star.rotation));
}
