#include "VornDocument/Markup/ItemEllipse.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"

namespace vorn {

const FieldNames& ItemEllipse::fieldNames() {
    static const FieldNames names{"rect", "rotation"};
    return names;
}

nlohmann::ordered_json ItemEllipse::toJSON() const {
    nlohmann::ordered_json out = {{"rect", rect.toJSON()}};
    if (rotation != 0) out["rotation"] = encodeFiniteNumber(rotation, "rotation");
    return out;
}

ItemEllipse ItemEllipse::fromJSON(const JSONReader& in) {
    auto rect = in.required<Region>("rect");
    return {std::move(rect), in.optional<double>("rotation").value_or(0)};
}

} // namespace vorn

std::size_t
std::hash<vorn::ItemEllipse>::operator()(const vorn::ItemEllipse& ellipse) const noexcept {
    return vorn::hashValues(ellipse.rect, vorn::hashDouble(ellipse.rotation));
}
