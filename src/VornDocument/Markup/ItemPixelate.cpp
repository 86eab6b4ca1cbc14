#include "VornDocument/Markup/ItemPixelate.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"

namespace vorn {

const FieldNames& ItemPixelate::fieldNames() {
    static const FieldNames names{"rect", "blockSize", "rotation", "textOnly"};
    return names;
}

nlohmann::ordered_json ItemPixelate::toJSON() const {
    nlohmann::ordered_json out = {{"rect", rect.toJSON()}};
    if (blockSize != 12) out["blockSize"] = encodeFiniteNumber(blockSize, "blockSize");
    if (rotation != 0) out["rotation"] = encodeFiniteNumber(rotation, "rotation");
    if (textOnly) out["textOnly"] = true;
    return out;
}

ItemPixelate ItemPixelate::fromJSON(const JSONReader& in) {
    auto rect = in.required<Region>("rect");
    const auto blockSize = in.optional<double>("blockSize").value_or(12);
    const auto rotation = in.optional<double>("rotation").value_or(0);
    const auto textOnly = in.optional<bool>("textOnly").value_or(false);
    return {std::move(rect), blockSize, rotation, textOnly};
}

} // namespace vorn

std::size_t
std::hash<vorn::ItemPixelate>::operator()(const vorn::ItemPixelate& pixelate) const noexcept {
    return vorn::hashValues(pixelate.rect, vorn::hashDouble(pixelate.blockSize),
                            vorn::hashDouble(pixelate.rotation), pixelate.textOnly);
}
