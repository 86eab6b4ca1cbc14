#include "VornCapture/X11CaptureSupport.hpp"

#include "Platform/Screen/XConnection.hpp"
#include "VornCapture/LiveShareableContentCache.hpp"
#include "VornCapture/LiveX11.hpp"
#include "VornCapture/ScreenAvailability.hpp"
#include "VornCapture/WindowListing.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

namespace vorn {
namespace {

int roundHalfAway(double value) { return static_cast<int>(std::llround(value)); }

bool isBuiltInOutput(const std::string& name) {
    for (const char* prefix : {"eDP", "LVDS", "DSI"})
        if (name.rfind(prefix, 0) == 0) return true;
    return false;
}

std::shared_ptr<platform::XConnection> connectionOrThrow() {
    try {
        return LiveX11::connection();
    } catch (const platform::ScreenError& error) {
        throw mapScreenError(error);
    }
}

} // namespace

X11ScreenGeometry X11ScreenGeometry::of(const std::vector<platform::XMonitor>& monitors,
                                        double scale) {
    X11ScreenGeometry geometry;
    geometry.scale = scale > 0 && std::isfinite(scale) ? scale : 1;
    const auto primary = std::find_if(monitors.begin(), monitors.end(),
                                      [](const platform::XMonitor& m) { return m.isPrimary; });
    const auto* origin = primary != monitors.end() ? &*primary
                                                   : (monitors.empty() ? nullptr : &monitors.front());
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

std::string x11DisplayName(const platform::XMonitor& monitor) {
    if (isBuiltInOutput(monitor.name)) return "Built-in Display";
    return "Display " + std::to_string(monitor.id);
}

ShareableContent makeShareableContent(const X11ScreenGeometry& geometry,
                                      const std::vector<platform::XMonitor>& monitors,
                                      const std::vector<platform::XWindowRecord>& windows) {
    ShareableContent content;
    for (const auto& monitor : monitors)
        content.displays.push_back({monitor.id, geometry.points(monitor.box)});
    for (const auto& record : windows) {
        ShareableContent::Window window;
        window.windowID = record.id;
        window.title = record.title;
        if (record.processID) {
            ShareableContent::Application app{*record.processID, record.className,
                                              record.className};
            window.owningApplication = app;
            const bool known = std::any_of(
                content.applications.begin(), content.applications.end(),
                [&](const ShareableContent::Application& a) { return a.processID == app.processID; });
            if (!known) content.applications.push_back(app);
        }
        window.frame = geometry.points(record.frameBox);
        window.windowLayer = record.layer;
        window.isOnScreen = record.isOnScreen();
        content.windows.push_back(std::move(window));
    }
    return content;
}

CaptureScene makeX11Scene(const ShareableContent& content,
                          const std::vector<platform::XMonitor>& monitors,
                          const X11ScreenGeometry& geometry, std::int32_t ownProcessID,
                          const std::optional<std::string>& ownBundleIdentifier) {
    CaptureScene scene;
    for (const auto& display : content.displays) {
        const auto monitor = std::find_if(
            monitors.begin(), monitors.end(),
            [&](const platform::XMonitor& m) { return m.id == display.displayID; });
        DisplayInfo info;
        info.id = display.displayID;
        info.frame = display.frame;
        info.name = monitor != monitors.end() ? x11DisplayName(*monitor)
                                              : "Display " + std::to_string(display.displayID);
        info.scale = geometry.scale;
        info.isPrimary = monitor != monitors.end() && monitor->isPrimary;
        scene.displays.push_back(std::move(info));
    }
    std::stable_sort(scene.displays.begin(), scene.displays.end(),
                     [](const DisplayInfo& a, const DisplayInfo& b) {
                         if (a.isPrimary != b.isPrimary) return a.isPrimary;
                         if (a.frame.minX() != b.frame.minX()) return a.frame.minX() < b.frame.minX();
                         return a.frame.minY() < b.frame.minY();
                     });
    std::vector<std::uint32_t> zOrder;
    for (const auto& window : content.windows) {
        WindowInfo info;
        info.id = window.windowID;
        info.title = window.title;
        if (window.owningApplication) {
            info.appName = window.owningApplication->applicationName;
            info.bundleIdentifier = window.owningApplication->bundleIdentifier;
            info.processID = window.owningApplication->processID;
        } else {
            info.processID = -1;
        }
        info.frame = window.frame;
        info.layer = window.windowLayer;
        info.isOnScreen = window.isOnScreen;
        if (window.isOnScreen) zOrder.push_back(window.windowID);
        scene.windows.push_back(std::move(info));
    }
    scene.windows = WindowListing::frontToBack(std::move(scene.windows), zOrder);
    scene.ownProcessID = ownProcessID;
    scene.ownBundleIdentifier = ownBundleIdentifier;
    return scene;
}

LoadedContent loadX11Content(std::int32_t ownProcessID,
                             const std::optional<std::string>& ownBundleIdentifier) {
    const auto connection = connectionOrThrow();
    try {
        const auto monitors = platform::listMonitors(*connection);
        const auto geometry = X11ScreenGeometry::of(monitors, platform::screenScale(*connection));
        auto content = makeShareableContent(geometry, monitors, platform::listWindows(*connection));
        auto scene = makeX11Scene(content, monitors, geometry, ownProcessID, ownBundleIdentifier);
        return {std::move(content), std::move(scene)};
    } catch (const platform::ScreenError& error) {
        throw mapScreenError(error);
    }
}

std::uint64_t x11DisplayGeneration() {
    static std::mutex mutex;
    static std::optional<std::vector<platform::XMonitor>> lastSeen; // guarded by mutex
    std::vector<platform::XMonitor> monitors;
    try {
        monitors = platform::listMonitors(*LiveX11::connection());
    } catch (const platform::ScreenError&) {
        // No display: nothing to compare; the load itself reports the failure.
        return DisplayReconfigurationMonitor::shared().counter();
    }
    bool changed = false;
    {
        std::lock_guard lock(mutex);
        changed = lastSeen && *lastSeen != monitors;
        lastSeen = std::move(monitors);
    }
    if (changed) DisplayReconfigurationMonitor::shared().notify(0);
    return DisplayReconfigurationMonitor::shared().counter();
}

VornError mapScreenError(const platform::ScreenError& error) {
    switch (error.kind()) {
    case platform::ScreenError::Kind::unavailable:
        return VornError(VornError::Code::screenUnavailable,
                         std::string(ScreenAvailability::guidance) + " (" + error.what() + ".)");
    case platform::ScreenError::Kind::badRequest:
        return VornError::invalidArgument(std::string("Cannot capture: ") + error.what() + ".");
    case platform::ScreenError::Kind::notFound:
    case platform::ScreenError::Kind::failed:
        break;
    }
    return VornError(VornError::Code::internalError,
                     std::string("The screen could not be captured: ") + error.what() + ".");
}

std::optional<WindowServerSnapshot> LiveWindowServerSnapshot::snapshot(std::uint32_t target) {
    try {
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
    } catch (const platform::ScreenError&) {
        return std::nullopt;
    }
}

ScreenSessionState LiveScreenSessionState::currentState() const {
    ScreenSessionState state;
    try {
        const auto connection = LiveX11::connection();
        const auto monitors = platform::listMonitors(*connection);
        const auto geometry = X11ScreenGeometry::of(monitors, platform::screenScale(*connection));
        const bool asleep = platform::displaysPoweredDown(*connection);
        for (const auto& monitor : monitors) {
            state.onlineDisplayIDs.push_back(monitor.id);
            if (asleep) state.asleepDisplayIDs.push_back(monitor.id);
            state.displayBounds[monitor.id] = geometry.points(monitor.box);
        }
    } catch (const platform::ScreenError&) {
        // Unreadable facts take their neutral values.
    }
    return state;
}

} // namespace vorn
