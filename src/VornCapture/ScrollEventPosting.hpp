#pragma once

#include "Platform/Concurrency/Strand.hpp"
#include "VornCore/Geometry/ScreenPoint.hpp"

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace spdlog {
class logger;
}

namespace vorn {

// Which wheel an event turns.
enum class ScrollWheelAxis { vertical, horizontal, shiftedVertical };

std::string_view rawValue(ScrollWheelAxis axis);

// Turns wheel ticks and pointer moves into system events.
class ScrollEventSink {
public:
    virtual ~ScrollEventSink() = default;
    virtual asio::awaitable<ScreenPoint> pointerLocation() = 0;
    virtual asio::awaitable<void> movePointer(ScreenPoint point) = 0;
    virtual asio::awaitable<void> postWheel(std::int64_t pixels, ScreenPoint at) = 0;
    // By default: vertical through postWheel(pixels, at), anything else unsupported "This sink
    // can't scroll sideways".
    virtual asio::awaitable<void> postWheel(std::int64_t pixels, ScrollWheelAxis axis,
                                            ScreenPoint at);
};

// Posts wheel steps through XTest: the pointer goes to the scroll point (X delivers wheel
// events to the window under the pointer), then one button click per tick: 5 down and 4 up the
// page, 7 right and 6 left, Shift held for a shifted vertical scroll.
class XTestScrollSink final : public ScrollEventSink {
public:
    asio::awaitable<ScreenPoint> pointerLocation() override;
    asio::awaitable<void> movePointer(ScreenPoint point) override;
    // internal_error "Could not create a scroll event" without a display that takes synthetic
    // input.
    asio::awaitable<void> postWheel(std::int64_t pixels, ScreenPoint at) override;
    asio::awaitable<void> postWheel(std::int64_t pixels, ScrollWheelAxis axis,
                                    ScreenPoint at) override;

    // The X button of one tick: a tick of p pixels has the wheel delta -p, as the other
    // platform's wheel events do.
    static std::uint8_t button(std::int64_t pixels, ScrollWheelAxis axis);
};

// Scrolls other applications for the scrolling capture and the page reader.
class ScrollEventPosting {
public:
    virtual ~ScrollEventPosting() = default;

    virtual asio::awaitable<bool> canPostEvents() = 0;
    virtual asio::awaitable<void> scroll(double amount, ScreenPoint at) = 0;
    virtual asio::awaitable<void> finishScrolling();
    virtual asio::awaitable<std::optional<ScreenPoint>> pointerLocation();
    virtual asio::awaitable<std::optional<double>> verticalScrollPosition(ScreenPoint at);
    virtual asio::awaitable<void> park(ScreenPoint at);
    virtual asio::awaitable<void> scrollBack(double amount, ScreenPoint at);
    virtual bool supportsParking() const { return false; }
    virtual asio::awaitable<void> scrollHorizontally(double amount, ScreenPoint at);
    virtual asio::awaitable<void> scrollBackHorizontally(double amount, ScreenPoint at);
    virtual asio::awaitable<void> returnPulledPointer();
    virtual asio::awaitable<void> scrollSidewaysWithShift(double amount, ScreenPoint at);
    virtual asio::awaitable<std::optional<double>> horizontalScrollPosition(ScreenPoint at);
};

// The app's marker on its own scroll events and the window in which wheel events count as its
// own. Process-wide; any thread.
namespace ScrollEventTag {
using Clock = std::chrono::steady_clock;
// "KIVV" read as a big-endian 32-bit number.
inline constexpr std::int64_t userData = 0x4B495656;
inline constexpr Clock::duration deliveryWindow = std::chrono::milliseconds(250);
void markPosting(Clock::time_point now);
bool isPosting(Clock::time_point now);
} // namespace ScrollEventTag

// Posts through a sink, and remembers where it parked or dragged the pointer so that it can put
// it back. An actor: that memory is touched only on its strand, which every call that reads or
// changes it runs on; callers resume on their own executors.
class LiveScrollEventPoster final : public ScrollEventPosting {
public:
    using Duration = std::chrono::nanoseconds;
    using TrustCheck = std::function<bool()>;
    using Sleep = std::function<asio::awaitable<void>(Duration)>;
    using PositionReader = std::function<asio::awaitable<std::optional<double>>(ScreenPoint)>;

    static constexpr double scrollBackTickPoints = 200;

    // An empty sleep pauses on the monotonic clock; a tick size below 1 counts as 1. The strand
    // runs over `executor`.
    LiveScrollEventPoster(asio::any_io_executor executor, TrustCheck isTrusted,
                          std::shared_ptr<ScrollEventSink> sink, double tickPoints,
                          Duration tickInterval, Duration pointerSettle, bool movesPointer,
                          Sleep sleep = {}, PositionReader scrollPosition = {},
                          PositionReader horizontalScrollPosition = {});

    // The amount rounded (halves away from zero) and spread evenly over steps of at most the
    // tick size: 100 at 40 gives 34, 33, 33.
    static std::vector<std::int64_t> ticks(double amount, double tickPoints);

    asio::awaitable<bool> canPostEvents() override;
    asio::awaitable<void> scroll(double amount, ScreenPoint at) override;
    asio::awaitable<void> finishScrolling() override;
    asio::awaitable<std::optional<ScreenPoint>> pointerLocation() override;
    asio::awaitable<std::optional<double>> verticalScrollPosition(ScreenPoint at) override;
    asio::awaitable<void> park(ScreenPoint at) override;
    asio::awaitable<void> scrollBack(double amount, ScreenPoint at) override;
    bool supportsParking() const override { return m_movesPointer; }
    asio::awaitable<void> scrollHorizontally(double amount, ScreenPoint at) override;
    asio::awaitable<void> scrollBackHorizontally(double amount, ScreenPoint at) override;
    asio::awaitable<void> returnPulledPointer() override;
    asio::awaitable<void> scrollSidewaysWithShift(double amount, ScreenPoint at) override;
    asio::awaitable<std::optional<double>> horizontalScrollPosition(ScreenPoint at) override;

    double tickPoints() const { return m_tickPoints; }

private:
    struct Moved {
        ScreenPoint origin;
        ScreenPoint parked;
    };
    struct Pulled {
        ScreenPoint from;
        ScreenPoint to;
    };
    struct LastEvent {
        ScreenPoint point;
        bool pointerWasThere = false;
    };

    // On m_strand, like everything below.
    asio::awaitable<void> post(double amount, ScreenPoint at, double tickSize,
                               ScrollWheelAxis axis);
    asio::awaitable<void> scrollBackOnStrand(double amount, ScreenPoint at, ScrollWheelAxis axis);
    asio::awaitable<void> parkOnStrand(ScreenPoint at);
    asio::awaitable<void> returnPulledPointerOnStrand();
    asio::awaitable<void> finishScrollingOnStrand();

    TrustCheck m_isTrusted;
    std::shared_ptr<ScrollEventSink> m_sink;
    double m_tickPoints;
    Duration m_tickInterval;
    Duration m_pointerSettle;
    bool m_movesPointer;
    Sleep m_sleep;
    PositionReader m_scrollPosition;
    PositionReader m_horizontalPosition;
    platform::Strand m_strand;
    std::optional<Moved> m_moved;         // on m_strand only
    std::optional<Pulled> m_pulled;       // on m_strand only
    std::optional<LastEvent> m_lastEvent; // on m_strand only
    std::shared_ptr<spdlog::logger> m_log;
};

} // namespace vorn
