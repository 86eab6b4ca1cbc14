#pragma once

#include "VornCore/Geometry/ScreenRect.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace vorn {

class JSONReader;

// One window as the system's window list reports it, identified by `id`.
struct WindowInfo {
    std::uint32_t id = 0;
    std::optional<std::string> title{};
    std::optional<std::string> appName{};
    std::optional<std::string> bundleIdentifier{};
    std::int32_t processID = 0;
    ScreenRect frame;
    std::int64_t layer = 0;
    bool isOnScreen = false;
    std::optional<bool> excluded{}; // absent: no exclusion was decided
    // Kept in memory only: never written to JSON, so a record read back has it absent.
    std::optional<double> alpha{};
    // The design's identifier of the desktop furniture the owner draws (the desktop, panels,
    // notifications), for the clean-desk and window-list rules; absent for other owners. In
    // memory only, like alpha: what people and agents read is the real bundleIdentifier.
    std::optional<std::string> shellBundleIdentifier{};

    bool operator==(const WindowInfo&) const = default;

    // What the rules match: the furniture's identifier, else the owner's own.
    const std::optional<std::string>& ruleBundleIdentifier() const {
        return shellBundleIdentifier ? shellBundleIdentifier : bundleIdentifier;
    }

    nlohmann::ordered_json toJSON() const;
    static WindowInfo fromJSON(const JSONReader& in);
};

} // namespace vorn

template <>
struct std::hash<vorn::WindowInfo> {
    std::size_t operator()(const vorn::WindowInfo& window) const noexcept;
};
