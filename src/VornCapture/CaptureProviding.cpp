#include "VornCapture/CaptureProviding.hpp"

namespace vorn {

asio::awaitable<OwnWindows> CaptureProviding::ownWindows() { co_return OwnWindows::none; }

WindowListOptions CaptureProviding::defaultWindowListOptions() {
    return WindowListOptions{.onScreenOnly = true,
                             .includeDesktop = false,
                             .includeMenuBar = false,
                             .excludingBundleIDs = {},
                             .excludeOwnApp = true,
                             .appWindowsOnly = false};
}

asio::awaitable<std::vector<WindowInfo>> CaptureProviding::windows() {
    co_return co_await windows(defaultWindowListOptions());
}

asio::awaitable<void> CaptureProviding::prepareScreen(std::optional<CaptureTarget> target) {
    if (auto* preparing = dynamic_cast<ScreenWakePreparing*>(this))
        co_await preparing->wakeScreenIfNeeded(std::move(target));
}

} // namespace vorn
