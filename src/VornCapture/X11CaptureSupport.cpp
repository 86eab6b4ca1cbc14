#include "VornCapture/X11CaptureSupport.hpp"

#include "Platform/Screen/XConnection.hpp"
#include "VornCapture/CaptureLayerErrors.hpp"
#include "VornCapture/CleanDeskFilterRules.hpp"
#include "VornCapture/LiveX11.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <string_view>

namespace vorn {
namespace {

int roundHalfAway(double value) { return static_cast<int>(std::llround(value)); }

// The one table between EWMH window types and the owners the clean-desk rules look for, in the
// order in which one process's several kinds are decided.
struct ShellRole {
    std::string_view windowType;
    std::string_view bundleIdentifier;
};
constexpr ShellRole shellRoles[] = {
    {"_NET_WM_WINDOW_TYPE_DESKTOP", CleanDeskFilterRules::finderBundleID},
    {"_NET_WM_WINDOW_TYPE_DOCK", CleanDeskFilterRules::dockBundleID},
    {"_NET_WM_WINDOW_TYPE_NOTIFICATION", CleanDeskFilterRules::notificationCenterBundleID},
};

// The rank in shellRoles of a window's first standard type, the one window managers act on
// (vendor types listed before it are hints for their own desktops).
std::optional<std::size_t> shellRank(const platform::XWindowRecord& record) {
    const auto type =
        std::find_if(record.windowTypes.begin(), record.windowTypes.end(),
                     [](const std::string& t) { return t.rfind("_NET_WM_WINDOW_TYPE_", 0) == 0; });
    if (type == record.windowTypes.end()) return std::nullopt;
    for (std::size_t i = 0; i < std::size(shellRoles); ++i)
        if (shellRoles[i].windowType == *type) return i;
    return std::nullopt;
}

} // namespace

X11ScreenGeometry X11ScreenGeometry::of(const std::vector<platform::XMonitor>& monitors,
                                        double scale) {
    X11ScreenGeometry geometry;
    geometry.scale = scale > 0 && std::isfinite(scale) ? scale : 1;
    const auto primary = std::find_if(monitors.begin(), monitors.end(),
                                      [](const platform::XMonitor& m) { return m.isPrimary; });
    const auto* origin =
        primary != monitors.end() ? &*primary : (monitors.empty() ? nullptr : &monitors.front());
    if (origin) {
        geometry.originX = origin->box.x;
        geometry.originY = origin->box.y;
    }
    return geometry;
}

ScreenRect X11ScreenGeometry::points(const platform::PixelBox& box) const {
    return {(box.x - originX) / scale, (box.y - originY) / scale, box.width / scale,
            box.height / scale};
}

platform::PixelBox X11ScreenGeometry::pixels(const ScreenRect& rect) const {
    const int left = roundHalfAway(rect.minX() * scale) + originX;
    const int top = roundHalfAway(rect.minY() * scale) + originY;
    const int right = roundHalfAway(rect.maxX() * scale) + originX;
    const int bottom = roundHalfAway(rect.maxY() * scale) + originY;
    return {left, top, right - left, bottom - top};
}

bool x11IsBuiltInOutput(const std::string& outputName) {
    for (const char* prefix : {"eDP", "LVDS", "DSI"})
        if (outputName.rfind(prefix, 0) == 0) return true;
    return false;
}

std::optional<std::string> x11ShellBundleIdentifier(const std::string& windowType) {
    for (const auto& role : shellRoles)
        if (role.windowType == windowType) return std::string(role.bundleIdentifier);
    return std::nullopt;
}

ShareableContent makeShareableContent(const X11ScreenGeometry& geometry,
                                      const std::vector<platform::XMonitor>& monitors,
                                      const std::vector<platform::XWindowRecord>& windows) {
    ShareableContent content;
    for (const auto& monitor : monitors)
        content.displays.push_back({monitor.id, geometry.points(monitor.box)});
    std::map<std::int32_t, std::size_t> roleOfProcess;
    for (const auto& record : windows) {
        const auto rank = shellRank(record);
        if (!record.processID || !rank) continue;
        const auto [entry, added] = roleOfProcess.emplace(*record.processID, *rank);
        if (!added) entry->second = std::min(entry->second, *rank);
    }
    for (const auto& record : windows) {
        ShareableContent::Window window;
        window.windowID = record.id;
        window.title = record.title;
        if (record.processID) {
            ShareableContent::Application app{*record.processID, record.className,
                                              record.className};
            if (const auto role = roleOfProcess.find(*record.processID);
                role != roleOfProcess.end())
                app.shellBundleIdentifier = std::string(shellRoles[role->second].bundleIdentifier);
            window.owningApplication = app;
            const bool known = std::any_of(content.applications.begin(), content.applications.end(),
                                           [&](const ShareableContent::Application& a) {
                                               return a.processID == app.processID;
                                           });
            if (!known) content.applications.push_back(app);
        }
        window.frame = geometry.points(record.frameBox);
        window.windowLayer = record.layer;
        window.isOnScreen = record.isOnScreen();
        content.windows.push_back(std::move(window));
    }
    return content;
}

std::optional<WindowServerSnapshot> LiveWindowServerSnapshot::snapshot(std::uint32_t target) {
    return CaptureLayerErrors::valueOr(std::optional<WindowServerSnapshot>(), [&] {
        const auto connection = LiveX11::connection();
        const auto monitors = platform::listMonitors(*connection);
        const auto geometry = X11ScreenGeometry::of(monitors, platform::screenScale(*connection));
        const auto toWindow = [&](const platform::XWindowRecord& record) {
            return WindowServerWindow(record.id, record.processID.value_or(-1), record.className,
                                      record.layer, geometry.points(record.frameBox), 1,
                                      record.isOnScreen());
        };
        std::vector<WindowServerWindow> windows;
        for (const auto& record : platform::listWindows(*connection))
            windows.push_back(toWindow(record));
        auto snapshot = WindowServerSnapshot::fromWindows(windows, target);
        if (!snapshot.target)
            if (const auto record = platform::describeWindow(*connection, target))
                snapshot.target = toWindow(*record);
        return snapshot;
    });
}

ScreenSessionState LiveScreenSessionState::currentState() const {
    ScreenSessionState state;
    // Unreadable facts take their neutral values.
    (void)CaptureLayerErrors::failureOf([&] {
        const auto connection = LiveX11::connection();
        const auto monitors = platform::listMonitors(*connection);
        const auto geometry = X11ScreenGeometry::of(monitors, platform::screenScale(*connection));
        const bool asleep = platform::displaysPoweredDown(*connection);
        for (const auto& monitor : monitors) {
            state.onlineDisplayIDs.push_back(monitor.id);
            if (asleep) state.asleepDisplayIDs.push_back(monitor.id);
            state.displayBounds[monitor.id] = geometry.points(monitor.box);
        }
    });
    return state;
}

} // namespace vorn
