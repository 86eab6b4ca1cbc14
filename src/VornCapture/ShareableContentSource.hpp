#pragma once

#include "VornCapture/ShareableContent.hpp"
#include "VornCore/Geometry/ScreenRect.hpp"

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>

namespace vorn {

// What the display server says about one display beside the shareable content.
struct DisplayDetails {
    ScreenRect bounds;                      // global points, top-left origin; empty: unknown
    std::optional<double> modePixelWidth{}; // the current mode's width in pixels
    std::optional<double> modePointWidth{}; // and in points; both absent without a mode
    bool isMain = false;
    bool isBuiltin = false;

    bool operator==(const DisplayDetails&) const = default;
};

// The live screen layer's list of what may be captured. The completion runs on any thread,
// exactly once, with the content or an error (errors of the service should be PlatformError
// values so they map to stable codes).
class ShareableContentSource {
public:
    using Completion = std::function<void(std::optional<ShareableContent>, std::exception_ptr)>;

    virtual ~ShareableContentSource() = default;

    // Every display, every window (desktop windows and off-screen ones included) and the
    // applications that own them.
    virtual void fetchContent(Completion completion) = 0;
    // Any thread; never fails (unknown parts stay empty).
    virtual DisplayDetails displayDetails(std::uint32_t displayID) = 0;
};

} // namespace vorn
