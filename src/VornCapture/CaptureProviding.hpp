#pragma once

#include "VornCapture/CaptureRequest.hpp"
#include "VornCapture/CapturedImage.hpp"
#include "VornCapture/OwnWindows.hpp"
#include "VornCapture/ScreenCapturePermission.hpp"
#include "VornCapture/WindowListOptions.hpp"
#include "VornCore/Capture/DisplayInfo.hpp"
#include "VornCore/Capture/WindowInfo.hpp"

#include <asio/awaitable.hpp>

#include <optional>
#include <vector>

namespace vorn {

// The one way features reach the screen for still pictures. Every operation suspends; any task
// may call any of them, several at once: implementations make that safe.
class CaptureProviding {
public:
    virtual ~CaptureProviding() = default;

    // Never fails.
    virtual asio::awaitable<ScreenCapturePermission> permissionStatus() = 0;
    virtual asio::awaitable<std::vector<DisplayInfo>> displays() = 0;
    virtual asio::awaitable<std::vector<WindowInfo>> windows(WindowListOptions options) = 0;
    virtual asio::awaitable<CapturedImage> capture(CaptureRequest request) = 0;
    // Never fails; OwnWindows::none unless the implementation knows better.
    virtual asio::awaitable<OwnWindows> ownWindows();

    // On-screen windows without the app's own, except its content windows.
    asio::awaitable<std::vector<WindowInfo>> windows();
    // Wakes the screen first when the provider can (a ScreenWakePreparing); otherwise nothing.
    asio::awaitable<void> prepareScreen(std::optional<CaptureTarget> target);

    // The options windows() uses.
    static WindowListOptions defaultWindowListOptions();
};

// A provider that can wake a sleeping screen before a flow starts.
class ScreenWakePreparing {
public:
    virtual ~ScreenWakePreparing() = default;
    virtual asio::awaitable<void> wakeScreenIfNeeded(std::optional<CaptureTarget> target) = 0;
};

} // namespace vorn
