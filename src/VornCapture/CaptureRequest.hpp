#pragma once

#include "VornCore/Capture/CaptureTarget.hpp"
#include "VornCore/Capture/CleanDeskItem.hpp"
#include "VornCore/Geometry/ScreenRect.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace vorn {

class JSONReader;

// Whether a window picture keeps the window's drop shadow.
enum class WindowShadow { include, exclude };

// Standard pictures, or high-dynamic-range ones where the screen can deliver them.
enum class CaptureDynamicRange { sdr, hdrIfAvailable };

std::string_view rawValue(WindowShadow shadow);
std::string_view rawValue(CaptureDynamicRange range);

namespace CaptureExclusions {
// Password and key managers, left out of captures unless the caller says otherwise. Built once,
// safely on first use.
const std::set<std::string>& defaultSensitiveBundleIDs();
} // namespace CaptureExclusions

// What a caller wants captured and how. Only wishes: nothing is checked when it is built or
// decoded; the planner refuses what cannot be done. A plain value.
struct CaptureRequest {
    CaptureTarget target;
    bool showsCursor = false;
    WindowShadow windowShadow = WindowShadow::exclude;
    std::set<std::string> excludedBundleIDs = CaptureExclusions::defaultSensitiveBundleIDs();
    bool excludeOwnApp = true; // the app's content windows still show
    CaptureDynamicRange dynamicRange = CaptureDynamicRange::sdr;
    std::optional<std::int64_t> maxDimension{}; // longer side of the delivered picture
    bool includesChildWindows = true;
    std::optional<ScreenRect> crop{}; // global points; cuts a window picture down
    std::set<CleanDeskItem> cleanDesk{};

    explicit CaptureRequest(CaptureTarget target) : target(std::move(target)) {}
    CaptureRequest(CaptureTarget target, bool showsCursor, WindowShadow windowShadow,
                   std::set<std::string> excludedBundleIDs, bool excludeOwnApp,
                   CaptureDynamicRange dynamicRange, std::optional<std::int64_t> maxDimension,
                   bool includesChildWindows, std::optional<ScreenRect> crop,
                   std::set<CleanDeskItem> cleanDesk);

    bool operator==(const CaptureRequest&) const = default;

    // Every key is written except maxDimension and crop when absent. Reading fills the
    // defaults above for absent or null keys; a present value of the wrong type fails.
    nlohmann::ordered_json toJSON() const;
    static CaptureRequest fromJSON(const JSONReader& in);
};

} // namespace vorn

template <>
struct std::hash<vorn::CaptureRequest> {
    std::size_t operator()(const vorn::CaptureRequest& request) const noexcept;
};
