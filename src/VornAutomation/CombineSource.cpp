#include "VornAutomation/CombineSource.hpp"

#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/Text/TextForms.hpp"

namespace vorn {

CombineSource CombineSource::fromText(std::string_view text) {
    std::string trimmed(trimmingSpacesAndTabs(text));
    if (trimmed.starts_with('/') || trimmed.starts_with('~')) return {.path = std::move(trimmed)};
    if (isUUIDText(trimmed)) return {.itemID = std::move(trimmed)};
    return {.captureID = std::move(trimmed)};
}

CompareSource CombineSource::compareSource() const {
    return {.captureID = captureID, .path = path, .itemID = itemID};
}

void CombineSource::validate(std::size_t index) const {
    compareSource().validate("sources[" + std::to_string(index) + "]");
}

nlohmann::ordered_json CombineSource::toJSON() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    putIfPresent(out, "captureID", captureID);
    putIfPresent(out, "path", path);
    putIfPresent(out, "itemID", itemID);
    return out;
}

CombineSource CombineSource::fromJSON(const JSONReader& in) {
    if (in.json().is_string()) return fromText(in.as<std::string>());
    if (!in.json().is_object()) in.failType("an object");
    return {.captureID = in.optional<std::string>("captureID"),
            .path = in.optional<std::string>("path"),
            .itemID = in.optional<std::string>("itemID")};
}

} // namespace vorn
