#pragma once

#include "VornCore/Capture/CleanDeskItem.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace vorn {

class JSONReader;

// A requested clean-desk item that was not left out, and why. The reason is an open string:
// any text is kept as it is, though this system writes only the codes below.
struct CleanDeskSkip {
    CleanDeskItem item;
    std::string reason;

    // The desktop itself is being captured, so its icons and widgets stay in the picture.
    static constexpr std::string_view desktopIsTarget = "desktop_is_target";
    // The application that draws the item is not running, so there was nothing to leave out.
    static constexpr std::string_view ownerNotFound = "owner_not_found";
    // Other apps' windows are hidden relative to the app in front, and no app was in front.
    static constexpr std::string_view noFrontApp = "no_front_app";
    // Only one window is shown, so nothing around it needs leaving out.
    static constexpr std::string_view windowTarget = "window_target";
    // The item is not supported on this system.
    static constexpr std::string_view notAvailable = "not_available";

    bool operator==(const CleanDeskSkip&) const = default;

    nlohmann::ordered_json toJSON() const;
    static CleanDeskSkip fromJSON(const JSONReader& in);
};

} // namespace vorn

template <>
struct std::hash<vorn::CleanDeskSkip> {
    std::size_t operator()(const vorn::CleanDeskSkip& skip) const noexcept;
};
