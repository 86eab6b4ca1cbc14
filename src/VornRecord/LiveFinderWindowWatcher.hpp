#pragma once

#include "VornCapture/WindowServerSnapshot.hpp"
#include "VornRecord/FinderWindowSnapshot.hpp"

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// Polls the window list ten times a second in a coroutine on a strand of its executor and reports
// each snapshot of the desktop file manager's windows that differs from the one before (the first
// is only the baseline). Any thread. stop() (and a restart) cancels the poller's wait, so it ends
// without another poll; while it waits it holds no reference to the watcher.
class LiveFinderWindowWatcher final : public FinderWindowWatching {
public:
    static constexpr std::chrono::milliseconds interval{100};

    struct Dependencies {
        std::shared_ptr<WindowServerSnapshotProviding> windowList; // the on-screen windows
        // A process's executable path; empty: read /proc/PID/exe.
        std::function<std::optional<std::string>(std::int32_t)> executablePath;
        // Whether an executable draws the desktop; empty: isDesktopFileManager.
        std::function<bool(std::string_view)> isFinderExecutable;
        // Where the poller runs; empty: the shared work pool.
        asio::any_io_executor executor;
        // Waits between polls and throws CancellationError when cancelled. Empty: a timer on the
        // monotonic clock.
        std::function<asio::awaitable<void>(std::chrono::steady_clock::duration)> sleep;
    };

    explicit LiveFinderWindowWatcher(Dependencies dependencies);
    ~LiveFinderWindowWatcher() override;

    void start(OnChange onChange) override;
    void stop() override;
    bool isRunning() const override;

    static FinderWindowSnapshot snapshot(const std::vector<WindowServerWindow>& windows,
                                         const std::function<bool(std::int32_t)>& isFinder);
    // The file managers that draw the desktop's icons on Linux desktops.
    static bool isDesktopFileManager(std::string_view executablePath);
    static std::optional<std::string> executablePath(std::int32_t processID);

    struct Core;

private:
    std::shared_ptr<Core> m_core;
};

} // namespace vorn
