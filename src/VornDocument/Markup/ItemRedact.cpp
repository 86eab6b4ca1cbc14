#include "VornDocument/Markup/ItemRedact.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"

namespace vorn {

const FieldNames& ItemRedact::fieldNames() {
    static const FieldNames names{"rect", "color", "reason", "rotation", "textOnly"};
    return names;
}

nlohmann::ordered_json ItemRedact::toJSON() const {
    nlohmann::ordered_json out = {{"rect", rect.toJSON()}};
    if (color != RGBAColors::black) out["color"] = color.toJSON();
    putIfPresent(out, "reason", reason);
    if (rotation != 0) out["rotation"] = encodeFiniteNumber(rotation, "rotation");
    if (textOnly) out["textOnly"] = true;
    return out;
}

ItemRedact ItemRedact::fromJSON(const JSONReader& in) {
    auto rect = in.required<Region>("rect");
    const auto color = in.optional<RGBAColor>("color").value_or(RGBAColors::black);
    auto reason = in.optional<std::string>("reason");
    const auto rotation = in.optional<double>("rotation").value_or(0);
    const auto textOnly = in.optional<bool>("textOnly").value_or(false);
    return {std::move(rect), color, std::move(reason), rotation, textOnly};
}

} // namespace vorn

std::size_t std::hash<vorn::ItemRedact>::operator()(const vorn::ItemRedact& redact) const noexcept {
    std::size_t seed = vorn::hashValues(redact.rect, redact.color);
    vorn::hashCombine(seed, redact.reason ? std::hash<std::string>{}(*redact.reason) : 1);
    vorn::hashCombine(seed, vorn::hashDouble(redact.rotation));
    vorn::hashCombine(seed, redact.textOnly);
    return seed;
}
