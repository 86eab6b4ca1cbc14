#include "VornAutomation/ListMessages.hpp"

#include "VornCore/JSON/JSONReader.hpp"

namespace vorn {

nlohmann::ordered_json ListDisplaysParams::toJSON() const {
    return nlohmann::ordered_json::object();
}

ListDisplaysParams ListDisplaysParams::fromJSON(const JSONReader&) { return {}; }

nlohmann::ordered_json ListDisplaysResult::toJSON() const {
    return {{"displays", jsonFrom(displays)}};
}

ListDisplaysResult ListDisplaysResult::fromJSON(const JSONReader& in) {
    return {.displays = in.required<std::vector<DisplayInfo>>("displays")};
}

nlohmann::ordered_json ListWindowsParams::toJSON() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    putIfPresent(out, "onScreenOnly", onScreenOnly);
    putIfPresent(out, "bundleIdentifier", bundleIdentifier);
    putIfPresent(out, "includeNonNormalLayers", includeNonNormalLayers);
    return out;
}

ListWindowsParams ListWindowsParams::fromJSON(const JSONReader& in) {
    return {.onScreenOnly = in.optional<bool>("onScreenOnly"),
            .bundleIdentifier = in.optional<std::string>("bundleIdentifier"),
            .includeNonNormalLayers = in.optional<bool>("includeNonNormalLayers")};
}

nlohmann::ordered_json ListWindowsResult::toJSON() const {
    return {{"windows", jsonFrom(windows)}};
}

ListWindowsResult ListWindowsResult::fromJSON(const JSONReader& in) {
    return {.windows = in.required<std::vector<WindowInfo>>("windows")};
}

} // namespace vorn
