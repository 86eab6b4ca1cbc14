#include "VornDocument/Markup/ItemSpotlight.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornDocument/Markup/LenientMarkupSpellings.hpp"

namespace vorn {

std::optional<ItemSpotlight::Shape>
LenientEnumTraits<ItemSpotlight::Shape>::lenientValue(std::string_view normalized) {
    return LenientMarkupSpellings::caseIn(rawValues,
                                          LenientMarkupSpellings::spotlightShape(normalized));
}

const FieldNames& ItemSpotlight::fieldNames() {
    static const FieldNames names{"rect", "shape", "dim", "textOnly"};
    return names;
}

nlohmann::ordered_json ItemSpotlight::toJSON() const {
    nlohmann::ordered_json out = {{"rect", rect.toJSON()}};
    if (shape != Shape::rect) out["shape"] = jsonFrom(shape);
    if (dim != 0.6) out["dim"] = encodeFiniteNumber(dim, "dim");
    if (textOnly) out["textOnly"] = true;
    return out;
}

ItemSpotlight ItemSpotlight::fromJSON(const JSONReader& in) {
    auto rect = in.required<Region>("rect");
    const auto shape = in.optional<Shape>("shape").value_or(Shape::rect);
    const auto dim = in.optional<double>("dim").value_or(0.6);
    const auto textOnly = in.optional<bool>("textOnly").value_or(false);
    return {std::move(rect), shape, dim, textOnly};
}

} // namespace vorn

std::size_t
std::hash<vorn::ItemSpotlight>::operator()(const vorn::ItemSpotlight& spotlight) const noexcept {
    return vorn::hashValues(spotlight.rect, spotlight.shape, vorn::hashDouble(spotlight.dim),
                            spotlight.textOnly);
}
