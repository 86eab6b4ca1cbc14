#include "VornCapture/ScrollEventPosting.hpp"

#include "Platform/Concurrency/CancellationError.hpp"
#include "Platform/Concurrency/Sleep.hpp"
#include "Platform/Concurrency/Strand.hpp"
#include "Platform/Screen/Monitors.hpp"
#include "Platform/Screen/SyntheticInput.hpp"
#include "Platform/Screen/XConnection.hpp"
#include "VornCapture/CaptureLayerErrors.hpp"
#include "VornCapture/LiveX11.hpp"
#include "VornCapture/VornCaptureModule.hpp"
#include "VornCore/Identity/VornLog.hpp"
#include "VornCore/VornError.hpp"

#include <asio/this_coro.hpp>
#include <spdlog/spdlog.h>

#include <cmath>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace vorn {

namespace {

constexpr double pointerSlack = 2;   // points: "the pointer is still there"
constexpr double parkingSlack = 1.5; // points: "the pointer is still parked"

bool within(const ScreenPoint& a, const ScreenPoint& b, double slack) {
    return std::abs(a.x - b.x) <= slack && std::abs(a.y - b.y) <= slack;
}

VornError sidewaysUnsupported() {
    return VornError::unsupported("This scroller can't scroll sideways");
}

std::mutex postingMutex;
std::optional<ScrollEventTag::Clock::time_point> postingUntil; // guarded by postingMutex

} // namespace

std::string_view rawValue(ScrollWheelAxis axis) {
    switch (axis) {
    case ScrollWheelAxis::vertical:
        return "vertical";
    case ScrollWheelAxis::horizontal:
        return "horizontal";
    case ScrollWheelAxis::shiftedVertical:
        return "shifted_vertical";
    }
    return "vertical";
}

asio::awaitable<void> ScrollEventSink::postWheel(std::int64_t pixels, ScrollWheelAxis axis,
                                                 ScreenPoint at) {
    if (axis != ScrollWheelAxis::vertical)
        throw VornError::unsupported("This sink can't scroll sideways");
    co_await postWheel(pixels, at);
}

void ScrollEventTag::markPosting(Clock::time_point now) {
    std::lock_guard lock(postingMutex);
    const auto until = now + deliveryWindow;
    // Only ever forward: a late caller with an older instant leaves the window as it is.
    if (!postingUntil || until > *postingUntil) postingUntil = until;
}

bool ScrollEventTag::isPosting(Clock::time_point now) {
    std::lock_guard lock(postingMutex);
    return postingUntil && now < *postingUntil;
}

// MARK: - The X sink

namespace {

// Screen points to root pixels: X has one scale for the whole screen.
struct LiveInput {
    std::shared_ptr<platform::XConnection> connection;
    platform::SyntheticInput input;
    double scale;

    static LiveInput open() {
        auto connection = LiveX11::connection();
        const double scale = platform::screenScale(*connection);
        return {connection, platform::SyntheticInput(connection), scale};
    }
    void moveTo(const ScreenPoint& point) {
        input.movePointer(static_cast<int>(std::lround(point.x * scale)),
                          static_cast<int>(std::lround(point.y * scale)));
    }
};

constexpr std::uint32_t shiftLeftKeyCode = 50; // X key code of the left Shift key

} // namespace

std::uint8_t XTestScrollSink::button(std::int64_t pixels, ScrollWheelAxis axis) {
    // Delta -p: a positive tick moves further down (or right) through the page.
    if (axis == ScrollWheelAxis::horizontal) return pixels > 0 ? 7 : 6;
    return pixels > 0 ? 5 : 4;
}

asio::awaitable<ScreenPoint> XTestScrollSink::pointerLocation() {
    co_return CaptureLayerErrors::valueOr(ScreenPoint{0, 0}, [] {
        auto live = LiveInput::open();
        const auto pointer = live.input.pointer();
        return ScreenPoint{pointer.x / live.scale, pointer.y / live.scale};
    });
}

asio::awaitable<void> XTestScrollSink::movePointer(ScreenPoint point) {
    // Moving the pointer never fails the caller.
    (void)CaptureLayerErrors::failureOf([&] {
        auto live = LiveInput::open();
        live.moveTo(point);
        live.input.flush();
    });
    co_return;
}

asio::awaitable<void> XTestScrollSink::postWheel(std::int64_t pixels, ScreenPoint at) {
    co_await postWheel(pixels, ScrollWheelAxis::vertical, at);
}

asio::awaitable<void> XTestScrollSink::postWheel(std::int64_t pixels, ScrollWheelAxis axis,
                                                 ScreenPoint at) {
    auto live =
        CaptureLayerErrors::orThrow(VornError::internalError("Could not create a scroll event"),
                                    [] { return LiveInput::open(); });
    if (pixels == 0) co_return;
    ScrollEventTag::markPosting(ScrollEventTag::Clock::now());
    live.moveTo(at);
    const bool shifted = axis == ScrollWheelAxis::shiftedVertical;
    if (shifted) live.input.key(shiftLeftKeyCode, true);
    live.input.click(button(pixels, axis));
    if (shifted) live.input.key(shiftLeftKeyCode, false);
    live.input.flush();
    co_return;
}

// MARK: - Defaults of the posting interface

asio::awaitable<void> ScrollEventPosting::finishScrolling() { co_return; }
asio::awaitable<std::optional<ScreenPoint>> ScrollEventPosting::pointerLocation() {
    co_return std::nullopt;
}
asio::awaitable<std::optional<double>> ScrollEventPosting::verticalScrollPosition(ScreenPoint) {
    co_return std::nullopt;
}
asio::awaitable<void> ScrollEventPosting::park(ScreenPoint) { co_return; }
asio::awaitable<void> ScrollEventPosting::scrollBack(double amount, ScreenPoint at) {
    co_await scroll(amount, at);
}
asio::awaitable<void> ScrollEventPosting::scrollHorizontally(double, ScreenPoint) {
    throw sidewaysUnsupported();
    co_return;
}
asio::awaitable<void> ScrollEventPosting::scrollBackHorizontally(double amount, ScreenPoint at) {
    co_await scrollHorizontally(amount, at);
}
asio::awaitable<void> ScrollEventPosting::returnPulledPointer() { co_return; }
asio::awaitable<void> ScrollEventPosting::scrollSidewaysWithShift(double, ScreenPoint) {
    throw sidewaysUnsupported();
    co_return;
}
asio::awaitable<std::optional<double>> ScrollEventPosting::horizontalScrollPosition(ScreenPoint) {
    co_return std::nullopt;
}

// MARK: - The live poster

LiveScrollEventPoster::LiveScrollEventPoster(asio::any_io_executor executor, TrustCheck isTrusted,
                                             std::shared_ptr<ScrollEventSink> sink,
                                             double tickPoints, Duration tickInterval,
                                             Duration pointerSettle, bool movesPointer, Sleep sleep,
                                             PositionReader scrollPosition,
                                             PositionReader horizontalScrollPosition)
    : m_isTrusted(std::move(isTrusted)), m_sink(std::move(sink)),
      m_tickPoints(std::max(tickPoints, 1.0)), m_tickInterval(tickInterval),
      m_pointerSettle(pointerSettle), m_movesPointer(movesPointer), m_sleep(std::move(sleep)),
      m_scrollPosition(std::move(scrollPosition)),
      m_horizontalPosition(std::move(horizontalScrollPosition)),
      m_strand(platform::makeStrand(executor)), m_log(VornLog::logger(VornCaptureModule::name)) {
    if (!m_sleep)
        m_sleep = [](Duration duration) -> asio::awaitable<void> {
            co_await platform::sleepFor(
                std::chrono::duration_cast<std::chrono::steady_clock::duration>(duration));
        };
}

std::vector<std::int64_t> LiveScrollEventPoster::ticks(double amount, double tickPoints) {
    const auto total = static_cast<std::int64_t>(std::round(amount)); // halves away from zero
    if (total == 0) return {};
    const std::int64_t step = std::max<std::int64_t>(static_cast<std::int64_t>(tickPoints), 1);
    const std::uint64_t magnitude =
        total < 0 ? 0 - static_cast<std::uint64_t>(total) : static_cast<std::uint64_t>(total);
    const std::uint64_t count =
        (magnitude + static_cast<std::uint64_t>(step) - 1) / static_cast<std::uint64_t>(step);
    std::vector<std::int64_t> result;
    result.reserve(count);
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t size = magnitude / count + (i < magnitude % count ? 1 : 0);
        result.push_back(total < 0 ? -static_cast<std::int64_t>(size)
                                   : static_cast<std::int64_t>(size));
    }
    return result;
}

asio::awaitable<bool> LiveScrollEventPoster::canPostEvents() { co_return m_isTrusted(); }

asio::awaitable<void> LiveScrollEventPoster::post(double amount, ScreenPoint at, double tickSize,
                                                  ScrollWheelAxis axis) {
    if (!m_isTrusted())
        throw VornError::permissionDenied("Accessibility access is needed to scroll other apps");
    if (amount == 0 || !std::isfinite(amount)) co_return;
    for (const auto tick : ticks(amount, tickSize)) {
        platform::checkCancellation(co_await asio::this_coro::cancellation_state);
        const ScreenPoint where = co_await m_sink->pointerLocation();
        if (m_pulled && within(where, m_pulled->to, pointerSlack))
            m_pulled->to = at;
        else if (!m_moved && !within(where, at, pointerSlack))
            m_pulled = Pulled{where, at};
        m_lastEvent = LastEvent{at, within(where, at, pointerSlack)};
        if (axis == ScrollWheelAxis::vertical)
            co_await m_sink->postWheel(tick, at);
        else
            co_await m_sink->postWheel(tick, axis, at);
        co_await m_sleep(m_tickInterval);
    }
}

asio::awaitable<void> LiveScrollEventPoster::scrollBackOnStrand(double amount, ScreenPoint at,
                                                                ScrollWheelAxis axis) {
    // A copy: another call may post meanwhile, while this one waits for the pointer.
    if (const auto last = m_lastEvent; last && last->pointerWasThere) {
        const ScreenPoint now = co_await m_sink->pointerLocation();
        if (!within(now, last->point, pointerSlack))
            throw VornError::cancelledByUser(
                "The person has the pointer; the page stays where it is");
    }
    co_await post(amount, at, std::max(m_tickPoints, scrollBackTickPoints), axis);
}

asio::awaitable<void> LiveScrollEventPoster::scroll(double amount, ScreenPoint at) {
    co_await platform::runOn(m_strand, post(amount, at, m_tickPoints, ScrollWheelAxis::vertical));
    m_log->debug("Posted a scroll of {:f} points", amount);
}

asio::awaitable<void> LiveScrollEventPoster::scrollBack(double amount, ScreenPoint at) {
    co_await platform::runOn(m_strand, scrollBackOnStrand(amount, at, ScrollWheelAxis::vertical));
    m_log->debug("Scrolled back {:f} points", amount);
}

asio::awaitable<void> LiveScrollEventPoster::scrollHorizontally(double amount, ScreenPoint at) {
    co_await platform::runOn(m_strand, post(amount, at, m_tickPoints, ScrollWheelAxis::horizontal));
}

asio::awaitable<void> LiveScrollEventPoster::scrollBackHorizontally(double amount, ScreenPoint at) {
    co_await platform::runOn(m_strand, scrollBackOnStrand(amount, at, ScrollWheelAxis::horizontal));
}

asio::awaitable<void> LiveScrollEventPoster::scrollSidewaysWithShift(double amount,
                                                                     ScreenPoint at) {
    co_await platform::runOn(m_strand,
                             post(amount, at, m_tickPoints, ScrollWheelAxis::shiftedVertical));
}

asio::awaitable<void> LiveScrollEventPoster::park(ScreenPoint at) {
    if (!m_movesPointer || !m_isTrusted()) co_return;
    co_await platform::runOn(m_strand, parkOnStrand(at));
}

asio::awaitable<void> LiveScrollEventPoster::parkOnStrand(ScreenPoint at) {
    const ScreenPoint where = co_await m_sink->pointerLocation();
    if (m_moved && !within(where, m_moved->parked, parkingSlack)) co_return;
    if (within(where, at, parkingSlack)) co_return;
    if (m_moved)
        m_moved->parked = at; // a second park keeps the first origin
    else
        m_moved = Moved{where, at};
    co_await m_sink->movePointer(at);
    m_log->info("Parked the pointer on the scroll point ({:f}, {:f})", at.x, at.y);
    try {
        co_await m_sleep(m_pointerSettle);
    } catch (...) {
        // The pause is a courtesy to the application; its failure changes nothing.
    }
}

asio::awaitable<void> LiveScrollEventPoster::returnPulledPointer() {
    co_await platform::runOn(m_strand, returnPulledPointerOnStrand());
}

asio::awaitable<void> LiveScrollEventPoster::returnPulledPointerOnStrand() {
    const auto pulled = std::exchange(m_pulled, std::nullopt);
    if (!pulled) co_return;
    m_lastEvent.reset();
    const ScreenPoint where = co_await m_sink->pointerLocation();
    if (within(where, pulled->to, pointerSlack) && !within(where, pulled->from, pointerSlack)) {
        co_await m_sink->movePointer(pulled->from);
        m_log->info("Put the pointer back after Kivvo's scroll events moved it");
    }
}

asio::awaitable<void> LiveScrollEventPoster::finishScrolling() {
    co_await platform::runOn(m_strand, finishScrollingOnStrand());
}

asio::awaitable<void> LiveScrollEventPoster::finishScrollingOnStrand() {
    co_await returnPulledPointerOnStrand();
    const auto moved = std::exchange(m_moved, std::nullopt);
    if (!moved || within(moved->origin, moved->parked, parkingSlack)) co_return;
    const ScreenPoint where = co_await m_sink->pointerLocation();
    if (within(where, moved->parked, parkingSlack)) {
        co_await m_sink->movePointer(moved->origin);
        m_log->info("Put the pointer back after auto-scroll");
    }
}

asio::awaitable<std::optional<ScreenPoint>> LiveScrollEventPoster::pointerLocation() {
    co_return co_await m_sink->pointerLocation();
}

asio::awaitable<std::optional<double>>
LiveScrollEventPoster::verticalScrollPosition(ScreenPoint at) {
    if (!m_isTrusted() || !m_scrollPosition) co_return std::nullopt;
    co_return co_await m_scrollPosition(at);
}

asio::awaitable<std::optional<double>>
LiveScrollEventPoster::horizontalScrollPosition(ScreenPoint at) {
    if (!m_isTrusted() || !m_horizontalPosition) co_return std::nullopt;
    co_return co_await m_horizontalPosition(at);
}

} // namespace vorn
