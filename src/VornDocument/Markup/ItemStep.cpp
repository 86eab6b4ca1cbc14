#include "VornDocument/Markup/ItemStep.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"

namespace vorn {

const FieldNames& ItemStep::fieldNames() {
    static const FieldNames names{"at", "number", "auto", "target", "rotation"};
    return names;
}

nlohmann::ordered_json ItemStep::toJSON() const {
    nlohmann::ordered_json out = {{"at", at.toJSON()}, {"number", number}};
    if (isAutoNumbered) out["auto"] = true;
    putIfPresent(out, "target", target);
    if (rotation != 0) out["rotation"] = encodeFiniteNumber(rotation, "rotation");
    return out;
}

ItemStep ItemStep::fromJSON(const JSONReader& in) {
    const auto number = in.optional<std::int64_t>("number");
    auto at = in.required<Position>("at");
    const auto isAuto = in.optional<bool>("auto");
    auto target = in.optional<Position>("target");
    const auto rotation = in.optional<double>("rotation").value_or(0);
    return {std::move(at), number.value_or(0), isAuto.value_or(!number), std::move(target),
            rotation};
}

} // namespace vorn

std::size_t std::hash<vorn::ItemStep>::operator()(const vorn::ItemStep& step) const noexcept {
    std::size_t seed = vorn::hashValues(step.at, step.number, step.isAutoNumbered);
    vorn::hashCombine(seed, step.target ? std::hash<vorn::Position>{}(*step.target) : 1);
    vorn::hashCombine(seed, vorn::hashDouble(step.rotation));
    return seed;
}
