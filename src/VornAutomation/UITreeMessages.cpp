#include "VornAutomation/UITreeMessages.hpp"

#include "VornCore/JSON/JSONReader.hpp"

namespace vorn {

nlohmann::ordered_json UITreeParams::toJSON() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    putIfPresent(out, "windowID", windowID);
    putIfPresent(out, "bundleIdentifier", bundleIdentifier);
    putIfPresent(out, "processID", processID);
    putIfPresent(out, "maxDepth", maxDepth);
    putIfPresent(out, "includeHidden", includeHidden);
    putIfPresent(out, "maxNodes", maxNodes);
    return out;
}

UITreeParams UITreeParams::fromJSON(const JSONReader& in) {
    return {.windowID = in.optional<std::uint32_t>("windowID"),
            .bundleIdentifier = in.optional<std::string>("bundleIdentifier"),
            .processID = in.optional<std::int32_t>("processID"),
            .maxDepth = in.optional<std::int64_t>("maxDepth"),
            .includeHidden = in.optional<bool>("includeHidden"),
            .maxNodes = in.optional<std::int64_t>("maxNodes")};
}

nlohmann::ordered_json UITreeResult::toJSON() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    putIfPresent(out, "window", window);
    out["root"] = root.toJSON();
    out["truncated"] = truncated;
    return out;
}

UITreeResult UITreeResult::fromJSON(const JSONReader& in) {
    return {.window = in.optional<WindowInfo>("window"),
            .root = in.required<UINode>("root"),
            .truncated = in.required<bool>("truncated")};
}

} // namespace vorn
