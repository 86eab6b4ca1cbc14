#include "VornDocument/Markup/ItemArrow.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornDocument/Markup/LenientMarkupSpellings.hpp"

namespace vorn {

std::optional<ItemArrow::Path>
LenientEnumTraits<ItemArrow::Path>::lenientValue(std::string_view normalized) {
    return LenientMarkupSpellings::caseIn(rawValues, LenientMarkupSpellings::arrowPath(normalized));
}

ItemArrow::ItemArrow(Position start, Position end, std::optional<Path> shaft,
                     std::optional<Position> controlPoint, ItemArrowHead head, ItemArrowHead tip,
                     double turn)
    : from(std::move(start)), to(std::move(end)),
      path(shaft.value_or(controlPoint ? Path::curved : Path::straight)),
      control(std::move(controlPoint)), startHead(head), endHead(tip), rotation(turn) {}

const FieldNames& ItemArrow::fieldNames() {
    static const FieldNames names{"from",      "to",      "path",    "control",
                                  "startHead", "endHead", "rotation"};
    return names;
}

nlohmann::ordered_json ItemArrow::toJSON() const {
    nlohmann::ordered_json out = {{"from", from.toJSON()}, {"to", to.toJSON()}};
    if (path != defaultPath()) out["path"] = jsonFrom(path);
    putIfPresent(out, "control", control);
    if (startHead != ItemArrowHead::none) out["startHead"] = jsonFrom(startHead);
    if (endHead != ItemArrowHead::filled) out["endHead"] = jsonFrom(endHead);
    if (rotation != 0) out["rotation"] = encodeFiniteNumber(rotation, "rotation");
    return out;
}

ItemArrow ItemArrow::fromJSON(const JSONReader& in) {
    auto from = in.required<Position>("from");
    auto to = in.required<Position>("to");
    const auto path = in.optional<Path>("path");
    auto control = in.optional<Position>("control");
    const auto startHead = in.optional<ItemArrowHead>("startHead");
    const auto endHead = in.optional<ItemArrowHead>("endHead");
    const auto rotation = in.optional<double>("rotation");
    return ItemArrow(std::move(from), std::move(to), path, std::move(control),
                     startHead.value_or(ItemArrowHead::none),
                     endHead.value_or(ItemArrowHead::filled), rotation.value_or(0));
}

} // namespace vorn

std::size_t std::hash<vorn::ItemArrow>::operator()(const vorn::ItemArrow& arrow) const noexcept {
    std::size_t seed = vorn::hashValues(arrow.from, arrow.to, arrow.path);
    vorn::hashCombine(seed, arrow.control ? std::hash<vorn::Position>{}(*arrow.control) : 1);
    vorn::hashCombine(seed, vorn::hashValues(arrow.startHead, arrow.endHead));
    vorn::hashCombine(seed, vorn::hashDouble(arrow.rotation));
    return seed;
}
