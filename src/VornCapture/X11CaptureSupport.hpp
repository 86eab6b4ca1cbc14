#pragma once

#include "Platform/Screen/Monitors.hpp"
#include "Platform/Screen/PixelBox.hpp"
#include "Platform/Screen/ScreenError.hpp"
#include "Platform/Screen/WindowList.hpp"
#include "VornCapture/ScreenSessionState.hpp"
#include "VornCapture/ShareableContent.hpp"
#include "VornCapture/ShareableContentCaching.hpp"
#include "VornCapture/WindowServerSnapshot.hpp"
#include "VornCore/Geometry/ScreenRect.hpp"
#include "VornCore/VornError.hpp"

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

// The English name of a monitor: "Built-in Display" for a laptop panel (its output is named
// eDP, LVDS or DSI), otherwise "Display <id>".
std::string x11DisplayName(const platform::XMonitor& monitor);

// The screen's content as the capture side lists it. WM_CLASS's class part stands in for the
// bundle identifier and the application name; windows without _NET_WM_PID have no owner.
ShareableContent makeShareableContent(const X11ScreenGeometry& geometry,
                                      const std::vector<platform::XMonitor>& monitors,
                                      const std::vector<platform::XWindowRecord>& windows);
// The scene of that content: displays with their names and scale, the primary first, then by
// left and top edge; windows front to back.
CaptureScene makeX11Scene(const ShareableContent& content,
                          const std::vector<platform::XMonitor>& monitors,
                          const X11ScreenGeometry& geometry, std::int32_t ownProcessID,
                          const std::optional<std::string>& ownBundleIdentifier);

// Reads content and scene from the live X server. Throws VornError: screen_unavailable when no
// X11 display can be reached.
LoadedContent loadX11Content(std::int32_t ownProcessID,
                             const std::optional<std::string>& ownBundleIdentifier);

// A display-configuration generation for the content cache: the shared reconfiguration counter,
// first moved on when the server's monitors differ from the ones seen at the last reading.
std::uint64_t x11DisplayGeneration();

// The screen layer's failures as the capture side's errors: unavailable becomes
// screen_unavailable in the "<guidance> (<detail>.)" form; the rest keep their words.
VornError mapScreenError(const platform::ScreenError& error);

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
