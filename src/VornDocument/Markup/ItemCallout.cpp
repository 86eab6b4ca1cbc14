#include "VornDocument/Markup/ItemCallout.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornDocument/Markup/LenientMarkupSpellings.hpp"

namespace vorn {

std::optional<ItemCallout::TailShape>
LenientEnumTraits<ItemCallout::TailShape>::lenientValue(std::string_view normalized) {
    return LenientMarkupSpellings::caseIn(rawValues,
                                          LenientMarkupSpellings::calloutTailShape(normalized));
}

const FieldNames& ItemCallout::fieldNames() {
    static const FieldNames names{"at", "text", "tail", "maxWidth", "rotation", "tailShape"};
    return names;
}

nlohmann::ordered_json ItemCallout::toJSON() const {
    nlohmann::ordered_json out = {{"at", at.toJSON()}, {"text", text}, {"tail", tail.toJSON()}};
    if (maxWidth) out["maxWidth"] = encodeFiniteNumber(*maxWidth, "maxWidth");
    if (rotation != 0) out["rotation"] = encodeFiniteNumber(rotation, "rotation");
    if (tailShape != TailShape::automatic) out["tailShape"] = jsonFrom(tailShape);
    return out;
}

ItemCallout ItemCallout::fromJSON(const JSONReader& in) {
    auto at = in.required<Position>("at");
    // Agents often write a bubble with nothing to point at; a tail on the bubble draws none.
    auto tail =
        in.isLenient() ? in.optional<Position>("tail").value_or(at) : in.required<Position>("tail");
    auto text = in.required<std::string>("text");
    const auto maxWidth = in.optional<double>("maxWidth");
    const auto rotation = in.optional<double>("rotation").value_or(0);
    const auto tailShape = in.optional<TailShape>("tailShape").value_or(TailShape::automatic);
    return {std::move(at), std::move(text), std::move(tail), maxWidth, rotation, tailShape};
}

} // namespace vorn

std::size_t
std::hash<vorn::ItemCallout>::operator()(const vorn::ItemCallout& callout) const noexcept {
    std::size_t seed = vorn::hashValues(callout.at, callout.text, callout.tail);
    vorn::hashCombine(seed, callout.maxWidth ? vorn::hashDouble(*callout.maxWidth) : 1);
    vorn::hashCombine(seed, vorn::hashDouble(callout.rotation));
    vorn::hashCombine(seed, std::hash<vorn::ItemCallout::TailShape>{}(callout.tailShape));
    return seed;
}
