#include "VornDocument/Markup/ItemLine.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"

namespace vorn {

const FieldNames& ItemLine::fieldNames() {
    static const FieldNames names{"from", "to", "rotation"};
    return names;
}

nlohmann::ordered_json ItemLine::toJSON() const {
    nlohmann::ordered_json out = {{"from", from.toJSON()}, {"to", to.toJSON()}};
    if (rotation != 0) out["rotation"] = encodeFiniteNumber(rotation, "rotation");
    return out;
}

ItemLine ItemLine::fromJSON(const JSONReader& in) {
    auto from = in.required<Position>("from");
    auto to = in.required<Position>("to");
    return {std::move(from), std::move(to), in.optional<double>("rotation").value_or(0)};
}

} // namespace vorn

std::size_t std::hash<vorn::ItemLine>::operator()(const vorn::ItemLine& line) const noexcept {
    return vorn::hashValues(line.from, line.to, vorn::hashDouble(line.rotation));
}
