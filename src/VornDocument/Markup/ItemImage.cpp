#include "VornDocument/Markup/ItemImage.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"

namespace vorn {

const FieldNames& ItemImage::fieldNames() {
    static const FieldNames names{"asset", "rect", "rotation"};
    return names;
}

nlohmann::ordered_json ItemImage::toJSON() const {
    nlohmann::ordered_json out = {{"asset", asset}, {"rect", rect.toJSON()}};
    if (rotation != 0) out["rotation"] = encodeFiniteNumber(rotation, "rotation");
    return out;
}

ItemImage ItemImage::fromJSON(const JSONReader& in) {
    auto asset = in.required<std::string>("asset");
    auto rect = in.required<Region>("rect");
    return {std::move(asset), std::move(rect), in.optional<double>("rotation").value_or(0)};
}

} // namespace vorn

std::size_t std::hash<vorn::ItemImage>::operator()(const vorn::ItemImage& image) const noexcept {
    return vorn::hashValues(image.asset, image.rect, vorn::hashDouble(image.rotation));
}
