#pragma once

#include "VornCore/Geometry/ScreenRect.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

// The screen's capturable content as the live screen layer lists it: displays, windows and the
// applications that own windows. Content filters are built from it. A plain value.
struct ShareableContent {
    struct Application {
        std::int32_t processID = 0;
        std::optional<std::string> bundleIdentifier{};
        std::optional<std::string> applicationName{};
        // The design's identifier of the desktop furniture this process draws (the desktop,
        // panels, notification bubbles), which clean desk and the window-list rules look for;
        // absent for other applications. Never shown: lists show the real bundleIdentifier.
        std::optional<std::string> shellBundleIdentifier{};
        bool operator==(const Application&) const = default;

        // What the rules match: the furniture's identifier, else the application's own.
        const std::optional<std::string>& ruleBundleIdentifier() const {
            return shellBundleIdentifier ? shellBundleIdentifier : bundleIdentifier;
        }
    };
    struct Display {
        std::uint32_t displayID = 0;
        ScreenRect frame; // global points, top-left origin
        bool operator==(const Display&) const = default;
    };
    struct Window {
        std::uint32_t windowID = 0;
        std::optional<std::string> title{};
        std::optional<Application> owningApplication{}; // absent: no application owns it
        ScreenRect frame;
        std::int64_t windowLayer = 0;
        bool isOnScreen = false;
        bool operator==(const Window&) const = default;
    };

    std::vector<Display> displays;
    std::vector<Window> windows;
    std::vector<Application> applications;

    bool operator==(const ShareableContent&) const = default;

    const Display* display(std::uint32_t displayID) const;
    const Window* window(std::uint32_t windowID) const;
};

} // namespace vorn
