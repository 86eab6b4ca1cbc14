#include "VornDocument/Markup/ItemText.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"

namespace vorn {

const FieldNames& ItemText::fieldNames() {
    static const FieldNames names{"at", "text", "maxWidth", "rotation"};
    return names;
}

nlohmann::ordered_json ItemText::toJSON() const {
    nlohmann::ordered_json out = {{"at", at.toJSON()}, {"text", text}};
    if (maxWidth) out["maxWidth"] = encodeFiniteNumber(*maxWidth, "maxWidth");
    if (rotation != 0) out["rotation"] = encodeFiniteNumber(rotation, "rotation");
    return out;
}

ItemText ItemText::fromJSON(const JSONReader& in) {
    auto at = in.required<Position>("at");
    auto text = in.required<std::string>("text");
    const auto maxWidth = in.optional<double>("maxWidth");
    return {std::move(at), std::move(text), maxWidth, in.optional<double>("rotation").value_or(0)};
}

} // namespace vorn

std::size_t std::hash<vorn::ItemText>::operator()(const vorn::ItemText& text) const noexcept {
    std::size_t seed = vorn::hashValues(text.at, text.text);
    vorn::hashCombine(seed, text.maxWidth ? vorn::hashDouble(*text.maxWidth) : 1);
    vorn::hashCombine(seed, vorn::hashDouble(text.rotation));
    return seed;
}
