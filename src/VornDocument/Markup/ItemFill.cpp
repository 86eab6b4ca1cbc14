#include "VornDocument/Markup/ItemFill.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"

namespace vorn {

const FieldNames& ItemFill::fieldNames() {
    static const FieldNames names{"at", "tolerance", "contiguous"};
    return names;
}

nlohmann::ordered_json ItemFill::toJSON() const {
    nlohmann::ordered_json out = {{"at", at.toJSON()}};
    if (tolerance != defaultTolerance)
        out["tolerance"] = encodeFiniteNumber(tolerance, "tolerance");
    if (!contiguous) out["contiguous"] = false;
    return out;
}

ItemFill ItemFill::fromJSON(const JSONReader& in) {
    auto tolerance = in.optional<double>("tolerance").value_or(defaultTolerance);
    auto at = in.required<Position>("at");
    const auto contiguous = in.optional<bool>("contiguous").value_or(true);
    // People write "15" meaning 15 %; a stored document always holds the fraction.
    if (in.isLenient() && tolerance > 1 && tolerance <= 100) tolerance /= 100;
    return {std::move(at), tolerance, contiguous};
}

} // namespace vorn

std::size_t std::hash<vorn::ItemFill>::operator()(const vorn::ItemFill& fill) const noexcept {
    return vorn::hashValues(fill.at, vorn::hashDouble(fill.tolerance), fill.contiguous);
}
