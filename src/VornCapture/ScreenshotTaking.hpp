#pragma once

#include "Platform/Image/Image.hpp"
#include "VornCapture/ShareableContent.hpp"
#include "VornCore/Geometry/PixelSize.hpp"
#include "VornCore/Geometry/ScreenRect.hpp"

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <set>
#include <string>

namespace vorn {

// Which windows one still picture shows. A plain value the live screen layer turns into a
// picture: it composites the listed windows (or all windows but the listed ones) of a display.
struct ContentFilter {
    enum class Kind {
        // One window on its own, whatever lies around it: `windowID`.
        desktopIndependentWindow,
        // Only the windows `windowIDs` of display `displayID`.
        displayIncludingWindows,
        // Only the windows of processes `processIDs` on display `displayID`, except the windows
        // `windowIDs`.
        displayIncludingApplications,
        // Every window of display `displayID` except those of processes `processIDs`; the
        // windows `windowIDs` still show although their process is left out.
        displayExcludingApplications,
    };

    Kind kind = Kind::displayExcludingApplications;
    std::uint32_t displayID = 0; // for the display kinds
    std::uint32_t windowID = 0;  // for desktopIndependentWindow
    std::set<std::int32_t> processIDs;
    std::set<std::uint32_t> windowIDs;

    bool operator==(const ContentFilter&) const = default;
};

// How one still picture is taken.
struct StreamConfiguration {
    enum class PixelFormat {
        bgra8,     // 8-bit premultiplied, standard range
        hdrPreset, // the screen's high-dynamic-range still preset (16-bit components)
    };

    PixelFormat pixelFormat = PixelFormat::bgra8;
    bool showsCursor = false;   // the pointer is drawn into the picture
    bool bestResolution = true; // captured at the display's full backing resolution
    bool scalesToFit = false;
    std::optional<ScreenRect> sourceRect{}; // points relative to the display's top-left corner
    std::optional<PixelSize> size{};        // output pixels; absent: the service decides
    std::optional<std::string> colorSpaceName{};
    bool ignoreShadowsSingleWindow = false;
    bool includeChildWindows = true;

    bool operator==(const StreamConfiguration&) const = default;
};

// What a desktop-independent window filter knows about its window.
struct WindowFilterGeometry {
    double pointPixelScale = 0; // pixels per point of the window's display; 0: unknown
    ScreenRect contentRect;     // the window with its shadow, global points; empty: unknown
};

// The system's still-picture service. Completions run on any thread, exactly once each, with a
// picture or an error (or neither, which the session treats as a failure). Errors of the
// service should be PlatformError values (CaptureErrorMapper.hpp) so they map to stable codes.
class ScreenshotTaking {
public:
    using Completion = std::function<void(std::optional<platform::Image>, std::exception_ptr)>;

    virtual ~ScreenshotTaking() = default;

    // One picture of the content the filter describes, configured as given.
    virtual void captureImage(const ContentFilter& filter, const StreamConfiguration& configuration,
                              Completion completion) = 0;
    // Whether captureImageInRect works here.
    virtual bool supportsRectCapture() const = 0;
    // One picture of a rectangle in global points, across displays, at the highest scale.
    virtual void captureImageInRect(const ScreenRect& rect, Completion completion) = 0;
    // The scale and content rectangle of a window filter over this window.
    virtual WindowFilterGeometry windowFilterGeometry(const ShareableContent::Window& window) = 0;
    // The name of a display's colour space; absent when it has none.
    virtual std::optional<std::string> displayColorSpaceName(std::uint32_t displayID) = 0;
};

} // namespace vorn
