#include "VornDocument/Markup/ItemMagnifier.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"

namespace vorn {

const FieldNames& ItemMagnifier::fieldNames() {
    static const FieldNames names{"source", "display", "zoom"};
    return names;
}

nlohmann::ordered_json ItemMagnifier::toJSON() const {
    nlohmann::ordered_json out = {{"source", source.toJSON()}};
    putIfPresent(out, "display", display);
    if (zoom) out["zoom"] = encodeFiniteNumber(*zoom, "zoom");
    return out;
}

ItemMagnifier ItemMagnifier::fromJSON(const JSONReader& in) {
    auto source = in.required<Region>("source");
    auto display = in.optional<Region>("display");
    return {std::move(source), std::move(display), in.optional<double>("zoom")};
}

} // namespace vorn

std::size_t
std::hash<vorn::ItemMagnifier>::operator()(const vorn::ItemMagnifier& magnifier) const noexcept {
    std::size_t seed = std::hash<vorn::Region>{}(magnifier.source);
    vorn::hashCombine(seed, magnifier.display ? std::hash<vorn::Region>{}(*magnifier.display) : 1);
    vorn::hashCombine(seed, magnifier.zoom ? vorn::hashDouble(*magnifier.zoom) : 1);
    return seed;
}
