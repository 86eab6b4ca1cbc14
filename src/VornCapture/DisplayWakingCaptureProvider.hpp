#pragma once

#include "VornCapture/CaptureProviding.hpp"
#include "VornCapture/ScreenWake.hpp"

#include <functional>
#include <memory>

namespace vorn {

// Wakes a sleeping screen before listing displays or windows or capturing, then hands every
// call to the base provider. Used for agent requests.
class DisplayWakingCaptureProvider final : public CaptureProviding, public ScreenWakePreparing {
public:
    // Whether the user allows waking; asked only when the screen is unavailable.
    using IsEnabled = std::function<asio::awaitable<bool>()>;

    DisplayWakingCaptureProvider(std::shared_ptr<CaptureProviding> base, ScreenWake wake,
                                 IsEnabled isEnabled);

    asio::awaitable<ScreenCapturePermission> permissionStatus() override;
    asio::awaitable<std::vector<DisplayInfo>> displays() override;
    asio::awaitable<std::vector<WindowInfo>> windows(WindowListOptions options) override;
    asio::awaitable<CapturedImage> capture(CaptureRequest request) override;
    asio::awaitable<OwnWindows> ownWindows() override;
    asio::awaitable<void> wakeScreenIfNeeded(std::optional<CaptureTarget> target) override;

    using CaptureProviding::windows;

private:
    asio::awaitable<void> wakeStep(std::optional<CaptureTarget> target);

    std::shared_ptr<CaptureProviding> m_base;
    ScreenWake m_wake;
    IsEnabled m_isEnabled;
};

} // namespace vorn
