#pragma once

#include "Platform/Screen/Monitors.hpp"
#include "Platform/Screen/PixelBox.hpp"
#include "Platform/Screen/WindowList.hpp"
#include "VornCapture/ScreenSessionState.hpp"
#include "VornCapture/ShareableContent.hpp"
#include "VornCapture/WindowServerSnapshot.hpp"
#include "VornCore/Geometry/ScreenRect.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

// Between X11 root pixels and global screen points: points have their origin at the primary
// monitor's top-left corner, and one scale serves the whole X screen.
struct X11ScreenGeometry {
    double scale = 1;
    int originX = 0; // the primary monitor's corner, in root pixels
    int originY = 0;

    bool operator==(const X11ScreenGeometry&) const = default;

    // From the monitors (the primary one, else the first, gives the origin).
    static X11ScreenGeometry of(const std::vector<platform::XMonitor>& monitors, double scale);

    ScreenRect points(const platform::PixelBox& box) const;
    // The whole pixels that a rectangle of points covers, each edge rounded to the nearest
    // pixel with halves away from zero.
    platform::PixelBox pixels(const ScreenRect& rect) const;
};

// Whether a RandR output is a laptop's own panel: its name starts with eDP, LVDS or DSI.
bool x11IsBuiltInOutput(const std::string& outputName);

// The design's owner of the desktop furniture that a window type stands for on X11: the file
// manager's desktop window (_NET_WM_WINDOW_TYPE_DESKTOP) plays the Finder, panels (DOCK) the
// Dock and notification bubbles (NOTIFICATION) the notification centre. None for other types.
std::optional<std::string> x11ShellBundleIdentifier(const std::string& windowType);

// The screen's content as the capture side lists it. WM_CLASS's class part stands in for the
// bundle identifier and the application name; windows without _NET_WM_PID have no owner. A
// process that maps a desktop, panel or notification window also gets that furniture's
// identifier (x11ShellBundleIdentifier) as its shellBundleIdentifier, for all its windows, the
// way one application owns all its windows in the design; when one process maps several kinds,
// the desktop wins over panels and panels over notifications. Only the rules read it: users and
// agents see the real application.
ShareableContent makeShareableContent(const X11ScreenGeometry& geometry,
                                      const std::vector<platform::XMonitor>& monitors,
                                      const std::vector<platform::XWindowRecord>& windows);

// The window server's list from the X server's managed windows.
class LiveWindowServerSnapshot final : public WindowServerSnapshotProviding {
public:
    std::optional<WindowServerSnapshot> snapshot(std::uint32_t target) override;
};

// The session's state from the X server: its monitors, and all of them asleep while DPMS has
// powered the displays down. X11 tells no client whether a screen locker runs or another
// user's session owns the console, so those read as unlocked and on console.
class LiveScreenSessionState final : public ScreenSessionStateProviding {
public:
    ScreenSessionState currentState() const override;
};

} // namespace vorn
