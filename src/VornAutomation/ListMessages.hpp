#pragma once

#include "VornAutomation/AutomationMethod.hpp"
#include "VornAutomation/WireMessageHash.hpp"

#include "VornCore/Capture/DisplayInfo.hpp"
#include "VornCore/Capture/WindowInfo.hpp"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <vector>

namespace vorn {

class JSONReader;

// The params of "list_displays": none. Any params object decodes.
struct ListDisplaysParams {
    bool operator==(const ListDisplaysParams&) const = default;
    nlohmann::ordered_json toJSON() const;
    static ListDisplaysParams fromJSON(const JSONReader& in);
};

struct ListDisplaysResult {
    std::vector<DisplayInfo> displays{}; // as the capture service reports them

    bool operator==(const ListDisplaysResult&) const = default;
    nlohmann::ordered_json toJSON() const;
    static ListDisplaysResult fromJSON(const JSONReader& in);
};

// The params of "list_windows". Absent fields stay absent; the handler supplies the defaults
// (on-screen windows only, ordinary application windows only, every app).
struct ListWindowsParams {
    std::optional<bool> onScreenOnly = std::nullopt;
    std::optional<std::string> bundleIdentifier = std::nullopt;
    std::optional<bool> includeNonNormalLayers = std::nullopt;

    bool operator==(const ListWindowsParams&) const = default;
    nlohmann::ordered_json toJSON() const;
    static ListWindowsParams fromJSON(const JSONReader& in);
};

struct ListWindowsResult {
    std::vector<WindowInfo> windows{}; // in the capture service's order

    bool operator==(const ListWindowsResult&) const = default;
    nlohmann::ordered_json toJSON() const;
    static ListWindowsResult fromJSON(const JSONReader& in);
};

namespace Methods {
struct ListDisplays {
    using Params = ListDisplaysParams;
    using Result = ListDisplaysResult;
    static constexpr AutomationMethod method = AutomationMethod::listDisplays;
};
struct ListWindows {
    using Params = ListWindowsParams;
    using Result = ListWindowsResult;
    static constexpr AutomationMethod method = AutomationMethod::listWindows;
};
} // namespace Methods

template <>
inline constexpr bool isWireMessage<ListDisplaysParams> = true;
template <>
inline constexpr bool isWireMessage<ListDisplaysResult> = true;
template <>
inline constexpr bool isWireMessage<ListWindowsParams> = true;
template <>
inline constexpr bool isWireMessage<ListWindowsResult> = true;

} // namespace vorn
