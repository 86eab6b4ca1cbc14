#include "VornCapture/WindowListOptions.hpp"

#include "VornCore/JSON/JSONReader.hpp"

#include <nlohmann/json.hpp>

#include <vector>

namespace vorn {

const std::set<std::string>& WindowListOptions::systemUIBundleIDs() {
    static const std::set<std::string> identifiers{
        "com.apple.dock",          "com.apple.WindowServer",         "com.apple.systemuiserver",
        "com.apple.controlcenter", "com.apple.notificationcenterui", "com.apple.WindowManager",
        "com.apple.Spotlight",     "com.apple.TextInputMenuAgent",
    };
    return identifiers;
}

const std::set<std::string>& WindowListOptions::systemUIOwnerNames() {
    static const std::set<std::string> names{"Dock", "Window Server", "WindowServer",
                                             "SystemUIServer", "Control Center"};
    return names;
}

const std::set<std::int64_t>& WindowLayers::menuBarLayers() {
    static const std::set<std::int64_t> layers{mainMenu, status};
    return layers;
}

nlohmann::ordered_json WindowListOptions::toJSON() const {
    return {{"onScreenOnly", onScreenOnly},     {"includeDesktop", includeDesktop},
            {"includeMenuBar", includeMenuBar}, {"excludingBundleIDs", excludingBundleIDs},
            {"excludeOwnApp", excludeOwnApp},   {"appWindowsOnly", appWindowsOnly}};
}

WindowListOptions WindowListOptions::fromJSON(const JSONReader& in) {
    const auto ids = in.required<std::vector<std::string>>("excludingBundleIDs");
    return {.onScreenOnly = in.required<bool>("onScreenOnly"),
            .includeDesktop = in.required<bool>("includeDesktop"),
            .includeMenuBar = in.required<bool>("includeMenuBar"),
            .excludingBundleIDs = std::set<std::string>(ids.begin(), ids.end()),
            .excludeOwnApp = in.required<bool>("excludeOwnApp"),
            .appWindowsOnly = in.optional<bool>("appWindowsOnly").value_or(false)};
}

} // namespace vorn
