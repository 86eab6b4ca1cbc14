#include "VornDocument/Markup/ItemBlur.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"

namespace vorn {

namespace {

// A loose spelling in lenient input; nothing when the value is absent or not a text, which the
// exact reading then handles.
std::optional<ItemBlurType> lenientBlurType(const JSONReader& in) {
    const auto member = in.optionalMember("blurType");
    if (!member || !member->json().is_string()) return std::nullopt;
    const auto text = member->as<std::string>();
    const auto type = blurTypeFromLenientText(text);
    if (!type)
        in.fail("blurType", "unknown blurType '" + text +
                                "'; use 'secure' (can't be undone) or 'smooth' (for looks)");
    return type;
}

} // namespace

const FieldNames& ItemBlur::fieldNames() {
    static const FieldNames names{"rect", "radius", "rotation", "blurType", "textOnly"};
    return names;
}

nlohmann::ordered_json ItemBlur::toJSON() const {
    nlohmann::ordered_json out = {{"rect", rect.toJSON()}};
    if (radius != 12) out["radius"] = encodeFiniteNumber(radius, "radius");
    if (rotation != 0) out["rotation"] = encodeFiniteNumber(rotation, "rotation");
    if (blurType != ItemBlurType::smooth) out["blurType"] = std::string(rawValue(blurType));
    if (textOnly) out["textOnly"] = true;
    return out;
}

ItemBlur ItemBlur::fromJSON(const JSONReader& in) {
    auto blurType = in.isLenient() ? lenientBlurType(in) : std::nullopt;
    if (!blurType)
        blurType =
            in.optionalEnum("blurType", itemBlurTypeRawValues).value_or(ItemBlurType::smooth);
    auto rect = in.required<Region>("rect");
    const auto radius = in.optional<double>("radius").value_or(12);
    const auto rotation = in.optional<double>("rotation").value_or(0);
    const auto textOnly = in.optional<bool>("textOnly").value_or(false);
    return {std::move(rect), radius, rotation, *blurType, textOnly};
}

} // namespace vorn

std::size_t std::hash<vorn::ItemBlur>::operator()(const vorn::ItemBlur& blur) const noexcept {
    return vorn::hashValues(blur.rect, vorn::hashDouble(blur.radius),
                            vorn::hashDouble(blur.rotation), blur.blurType, blur.textOnly);
}
