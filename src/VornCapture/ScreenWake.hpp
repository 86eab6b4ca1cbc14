#pragma once

#include "VornCapture/DisplayWaker.hpp"
#include "VornCapture/ScreenAvailability.hpp"

#include <asio/awaitable.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vorn {

// Wakes the screen for an agent capture: declares user activity, waits a bounded time for the
// screen to become available, lets it settle, else fails with advice for the agent. Keeps no
// state between calls.
class ScreenWake {
public:
    using Duration = std::chrono::nanoseconds;
    // Pauses for the duration; throws CancellationError when the waiting task is cancelled.
    using Sleep = std::function<asio::awaitable<void>(Duration)>;

    static constexpr Duration defaultTimeout = std::chrono::seconds(3);
    static constexpr Duration defaultPollInterval = std::chrono::milliseconds(100);
    static constexpr Duration defaultSettle = std::chrono::milliseconds(300);

    // An empty sleep pauses on the monotonic clock.
    ScreenWake(ScreenAvailability availability, std::shared_ptr<DisplayWaker> waker,
               Duration timeout = defaultTimeout, Duration pollInterval = defaultPollInterval,
               Duration settle = defaultSettle, Sleep sleep = {});

    const ScreenAvailability& availability() const { return m_availability; }

    static std::string passwordGuidance();
    static std::string stillAsleepGuidance();

    // Returns at once when nothing stands against a capture; fails with screen_unavailable
    // when waking is not allowed, another session owns the screen, or the screen stays
    // unavailable. The assertion is held until the procedure ends, however it ends.
    asio::awaitable<void> prepare(std::optional<std::uint32_t> displayID, bool wakeAllowed) const;

    // The error when waking did not help.
    static VornError failure(ScreenUnavailableReason reason);

private:
    ScreenAvailability m_availability;
    std::shared_ptr<DisplayWaker> m_waker;
    Duration m_timeout;
    Duration m_pollInterval;
    Duration m_settle;
    Sleep m_sleep;
};

} // namespace vorn
