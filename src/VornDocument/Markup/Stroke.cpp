#include "VornDocument/Markup/Stroke.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornDocument/Coding/UnknownKeys.hpp"
#include "VornDocument/Markup/LenientMarkupSpellings.hpp"

namespace vorn {

std::optional<Stroke::LineCap>
LenientEnumTraits<Stroke::LineCap>::lenientValue(std::string_view normalized) {
    return LenientMarkupSpellings::caseIn(rawValues, LenientMarkupSpellings::lineCap(normalized));
}

nlohmann::ordered_json Stroke::toJSON() const {
    if (width && !dash && !cap) return *width;
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    putIfPresent(out, "width", width);
    putIfPresent(out, "dash", dash);
    putIfPresent(out, "cap", cap);
    return out;
}

Stroke Stroke::fromJSON(const JSONReader& in) {
    if (in.json().is_number()) return {.width = in.as<double>(), .dash = {}, .cap = {}};
    static const FieldNames allowed{"width", "dash", "cap"};
    rejectUnknownKeys(in, allowed, "stroke");
    return {.width = in.optional<double>("width"),
            .dash = in.optional<std::vector<double>>("dash"),
            .cap = in.optional<LineCap>("cap")};
}

} // namespace vorn

std::size_t std::hash<vorn::Stroke>::operator()(const vorn::Stroke& stroke) const noexcept {
    std::size_t seed = std::hash<std::optional<vorn::Stroke::LineCap>>{}(stroke.cap);
    vorn::hashCombine(seed, stroke.width ? vorn::hashDouble(*stroke.width) : 1);
    vorn::hashCombine(seed, stroke.dash ? stroke.dash->size() + 2 : 0);
    if (stroke.dash)
        for (const double length : *stroke.dash) vorn::hashCombine(seed, vorn::hashDouble(length));
    return seed;
}
