#include "VornCapture/DisplayWakingCaptureProvider.hpp"

namespace vorn {

DisplayWakingCaptureProvider::DisplayWakingCaptureProvider(std::shared_ptr<CaptureProviding> base,
                                                           ScreenWake wake, IsEnabled isEnabled)
    : m_base(std::move(base)), m_wake(std::move(wake)), m_isEnabled(std::move(isEnabled)) {}

asio::awaitable<void> DisplayWakingCaptureProvider::wakeStep(std::optional<CaptureTarget> target) {
    std::optional<std::uint32_t> displayID;
    if (target) {
        if (const auto* display = std::get_if<CaptureTarget::Display>(&target->value()))
            displayID = display->id;
        else if (const auto* region = std::get_if<CaptureTarget::Region>(&target->value()))
            displayID = m_wake.availability().provider().currentState().displayID(region->rect);
    }
    if (!m_wake.availability().unavailableReason(displayID)) co_return;
    const bool allowed = co_await m_isEnabled();
    co_await m_wake.prepare(displayID, allowed);
}

asio::awaitable<ScreenCapturePermission> DisplayWakingCaptureProvider::permissionStatus() {
    co_return co_await m_base->permissionStatus();
}

asio::awaitable<std::vector<DisplayInfo>> DisplayWakingCaptureProvider::displays() {
    co_await wakeStep(std::nullopt);
    co_return co_await m_base->displays();
}

asio::awaitable<std::vector<WindowInfo>>
DisplayWakingCaptureProvider::windows(WindowListOptions options) {
    co_await wakeStep(std::nullopt);
    co_return co_await m_base->windows(std::move(options));
}

asio::awaitable<CapturedImage> DisplayWakingCaptureProvider::capture(CaptureRequest request) {
    co_await wakeStep(request.target);
    co_return co_await m_base->capture(std::move(request));
}

asio::awaitable<OwnWindows> DisplayWakingCaptureProvider::ownWindows() {
    co_return co_await m_base->ownWindows();
}

asio::awaitable<void>
DisplayWakingCaptureProvider::wakeScreenIfNeeded(std::optional<CaptureTarget> target) {
    co_await wakeStep(std::move(target));
}

} // namespace vorn
