#pragma once

#include "VornCore/Capture/WindowInfo.hpp"
#include "VornCore/Geometry/ScreenRect.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

// One entry of the window server's window list.
struct WindowServerWindow {
    std::uint32_t id = 0;
    std::int32_t processID = -1; // -1: the list does not say
    std::optional<std::string> ownerName{};
    std::int64_t layer = 0;
    ScreenRect frame; // global points, top-left origin
    double alpha = 1;
    bool isOnScreen = false;

    WindowServerWindow() = default;
    WindowServerWindow(std::uint32_t id, std::int32_t processID,
                       std::optional<std::string> ownerName, std::int64_t layer, ScreenRect frame,
                       double alpha, bool isOnScreen)
        : id(id), processID(processID), ownerName(std::move(ownerName)), layer(layer), frame(frame),
          alpha(alpha), isOnScreen(isOnScreen) {}
    // The window's number, process, layer, frame and on-screen flag; its app name as owner.
    WindowServerWindow(const WindowInfo& window, double alpha);

    bool operator==(const WindowServerWindow&) const = default;
};

// The on-screen windows front to back (index 0 frontmost), and the window whose coverage is
// wanted, read even when it is off screen.
struct WindowServerSnapshot {
    std::vector<WindowServerWindow> windows;
    std::optional<WindowServerWindow> target;

    WindowServerSnapshot() = default;
    WindowServerSnapshot(std::vector<WindowServerWindow> windows,
                         std::optional<WindowServerWindow> target)
        : windows(std::move(windows)), target(std::move(target)) {}
    // Keeps the on-screen windows; the target is the first of all given with that number.
    static WindowServerSnapshot fromWindows(const std::vector<WindowServerWindow>& windows,
                                            std::uint32_t targetID);

    bool operator==(const WindowServerSnapshot&) const = default;
};

// Reads the window server's list of on-screen windows, front to back, with one target window
// read also when it is off screen. Any thread; nothing when the list cannot be read.
class WindowServerSnapshotProviding {
public:
    virtual ~WindowServerSnapshotProviding() = default;
    virtual std::optional<WindowServerSnapshot> snapshot(std::uint32_t target) = 0;
};

} // namespace vorn
