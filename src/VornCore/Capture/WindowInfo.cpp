#include "VornCore/Capture/WindowInfo.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"

namespace vorn {

nlohmann::ordered_json WindowInfo::toJSON() const {
    nlohmann::ordered_json out = {{"id", id}};
    putIfPresent(out, "title", title);
    putIfPresent(out, "appName", appName);
    putIfPresent(out, "bundleIdentifier", bundleIdentifier);
    out["processID"] = processID;
    out["frame"] = frame.toJSON();
    out["layer"] = layer;
    out["isOnScreen"] = isOnScreen;
    putIfPresent(out, "excluded", excluded);
    return out;
}

WindowInfo WindowInfo::fromJSON(const JSONReader& in) {
    return {.id = in.required<std::uint32_t>("id"),
            .title = in.optional<std::string>("title"),
            .appName = in.optional<std::string>("appName"),
            .bundleIdentifier = in.optional<std::string>("bundleIdentifier"),
            .processID = in.required<std::int32_t>("processID"),
            .frame = in.required<ScreenRect>("frame"),
            .layer = in.required<std::int64_t>("layer"),
            .isOnScreen = in.required<bool>("isOnScreen"),
            .excluded = in.optional<bool>("excluded"),
            .alpha = std::nullopt,
            .shellBundleIdentifier = std::nullopt};
}

} // namespace vorn

std::size_t std::hash<vorn::WindowInfo>::operator()(const vorn::WindowInfo& window) const noexcept {
    // Absent and present optionals hash apart, whatever the present value is.
    const auto optionalText = [](const std::optional<std::string>& text) {
        return text ? std::hash<std::string>{}(*text) + 1 : 0;
    };
    std::size_t seed = std::hash<std::uint32_t>{}(window.id);
    vorn::hashCombine(seed, optionalText(window.title));
    vorn::hashCombine(seed, optionalText(window.appName));
    vorn::hashCombine(seed, optionalText(window.bundleIdentifier));
    vorn::hashCombine(seed, std::hash<std::int32_t>{}(window.processID));
    vorn::hashCombine(seed, std::hash<vorn::ScreenRect>{}(window.frame));
    vorn::hashCombine(seed, std::hash<std::int64_t>{}(window.layer));
    vorn::hashCombine(seed, window.isOnScreen ? 1 : 0);
    vorn::hashCombine(seed, window.excluded ? (*window.excluded ? 2 : 1) : 0);
    vorn::hashCombine(seed, window.alpha ? vorn::hashDouble(*window.alpha) + 1 : 0);
    vorn::hashCombine(seed, optionalText(window.shellBundleIdentifier));
    return seed;
}
