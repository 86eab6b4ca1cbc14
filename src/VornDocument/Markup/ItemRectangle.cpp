#include "VornDocument/Markup/ItemRectangle.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"

namespace vorn {

const FieldNames& ItemRectangle::fieldNames() {
    static const FieldNames names{"rect", "cornerRadius", "rotation"};
    return names;
}

nlohmann::ordered_json ItemRectangle::toJSON() const {
    nlohmann::ordered_json out = {{"rect", rect.toJSON()}};
    if (cornerRadius != 0) out["cornerRadius"] = encodeFiniteNumber(cornerRadius, "cornerRadius");
    if (rotation != 0) out["rotation"] = encodeFiniteNumber(rotation, "rotation");
    return out;
}

ItemRectangle ItemRectangle::fromJSON(const JSONReader& in) {
    auto rect = in.required<Region>("rect");
    const auto cornerRadius = in.optional<double>("cornerRadius").value_or(0);
    return {std::move(rect), cornerRadius, in.optional<double>("rotation").value_or(0)};
}

} // namespace vorn

std::size_t
std::hash<vorn::ItemRectangle>::operator()(const vorn::ItemRectangle& rectangle) const noexcept {
    return vorn::hashValues(rectangle.rect, vorn::hashDouble(rectangle.cornerRadius),
                            vorn::hashDouble(rectangle.rotation));
}
