#include "VornCapture/ScrollEventPosting.hpp"

#include "Platform/Concurrency/CancellationError.hpp"
#include "Platform/Concurrency/WorkPool.hpp"
#include "Support/VornErrorExpectations.hpp"
#include "VornCore/VornError.hpp"

#include <asio/bind_cancellation_slot.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/use_future.hpp>

#include <gtest/gtest.h>

namespace vorn {
namespace {

struct Wheel {
    std::int64_t pixels;
    ScrollWheelAxis axis;
    ScreenPoint at;
    bool operator==(const Wheel&) const = default;
};

// A sink whose pointer is wherever the test or the poster put it. `dragsPointer` moves the
// pointer onto the scroll point with each wheel event, as X does.
class FakeScrollSink final : public ScrollEventSink {
public:
    ScreenPoint pointer{0, 0};
    bool dragsPointer = false;
    std::vector<Wheel> wheels;
    std::vector<ScreenPoint> moves;

    asio::awaitable<ScreenPoint> pointerLocation() override { co_return pointer; }
    asio::awaitable<void> movePointer(ScreenPoint point) override {
        moves.push_back(point);
        pointer = point;
        co_return;
    }
    asio::awaitable<void> postWheel(std::int64_t pixels, ScreenPoint at) override {
        co_await postWheel(pixels, ScrollWheelAxis::vertical, at);
    }
    asio::awaitable<void> postWheel(std::int64_t pixels, ScrollWheelAxis axis,
                                    ScreenPoint at) override {
        wheels.push_back({pixels, axis, at});
        if (dragsPointer) pointer = at;
        co_return;
    }
};

struct Harness {
    std::shared_ptr<FakeScrollSink> sink = std::make_shared<FakeScrollSink>();
    bool trusted = true;
    int pauses = 0;
    asio::io_context io; // the test's thread runs the poster's strand too
    std::unique_ptr<LiveScrollEventPoster> poster;

    explicit Harness(double tickPoints = 40) {
        poster = std::make_unique<LiveScrollEventPoster>(
            io.get_executor(), [this] { return trusted; }, sink, tickPoints,
            std::chrono::milliseconds(10), std::chrono::milliseconds(40), true,
            [this](LiveScrollEventPoster::Duration) -> asio::awaitable<void> {
                ++pauses;
                co_return;
            });
    }
    template <class T>
    T run(asio::awaitable<T> work) {
        auto future = asio::co_spawn(io, std::move(work), asio::use_future);
        io.restart();
        io.run();
        return future.get();
    }
    std::vector<std::int64_t> pixels() const {
        std::vector<std::int64_t> all;
        for (const auto& wheel : sink->wheels) all.push_back(wheel.pixels);
        return all;
    }
};

constexpr ScreenPoint point{500, 400};

TEST(ScrollTicksTest, SpreadsAnAmountEvenlyOverBoundedSteps) {
    const struct {
        double amount;
        double tick;
        std::vector<std::int64_t> ticks;
    } cases[] = {
        {100, 40, {34, 33, 33}}, {-90, 40, {-30, -30, -30}}, {0.4, 40, {}},
        {-0.5, 40, {-1}}, // halves away from zero
        {3, 0.5, {1, 1, 1}},     {-400, 200, {-200, -200}},  {40, 40, {40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.amount << " at " << c.tick);
        EXPECT_EQ(LiveScrollEventPoster::ticks(c.amount, c.tick), c.ticks);
    }
}

TEST(LiveScrollEventPosterTest, PostsTicksOnTheirAxisWithAPauseAfterEach) {
    Harness h;
    h.sink->pointer = point;
    h.run(h.poster->scroll(100, point));
    EXPECT_EQ(h.pixels(), (std::vector<std::int64_t>{34, 33, 33}));
    EXPECT_EQ(h.pauses, 3);

    h.sink->wheels.clear();
    h.run(h.poster->scrollSidewaysWithShift(10, point));
    h.run(h.poster->scrollHorizontally(10, point));
    h.run(h.poster->scroll(-0.4, point));
    EXPECT_EQ(h.sink->wheels, (std::vector<Wheel>{{10, ScrollWheelAxis::shiftedVertical, point},
                                                  {10, ScrollWheelAxis::horizontal, point}}));
}

TEST(LiveScrollEventPosterTest, ATickSizeBelowOneCountsAsOne) {
    Harness h(0.5);
    EXPECT_EQ(h.poster->tickPoints(), 1);
    h.run(h.poster->scroll(3, point));
    EXPECT_EQ(h.pixels(), (std::vector<std::int64_t>{1, 1, 1}));
}

TEST(LiveScrollEventPosterTest, ScrollsBackInLargerSteps) {
    Harness h;
    h.sink->pointer = point;
    h.run(h.poster->scrollBack(-400, point));
    EXPECT_EQ(h.pixels(), (std::vector<std::int64_t>{-200, -200}));
}

TEST(LiveScrollEventPosterTest, RefusesWithoutTrustAndDoesNotPark) {
    Harness h;
    h.trusted = false;
    test::expectVornError([&] { h.run(h.poster->scroll(0, point)); },
                          VornError::Code::permissionDenied,
                          "Accessibility access is needed to scroll other apps");
    h.run(h.poster->park({10, 10}));
    EXPECT_TRUE(h.sink->moves.empty());
    EXPECT_FALSE(h.run(h.poster->verticalScrollPosition(point)));
}

TEST(LiveScrollEventPosterTest, RefusesToScrollBackOnceThePersonMovedThePointer) {
    const struct {
        double offset;
        bool refused;
    } cases[] = {{3, true}, {1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        Harness h;
        h.sink->pointer = point;
        h.run(h.poster->scroll(40, point));
        h.sink->pointer = {point.x + c.offset, point.y};
        h.sink->wheels.clear();
        try {
            h.run(h.poster->scrollBack(-40, point));
            EXPECT_FALSE(c.refused);
            EXPECT_EQ(h.sink->wheels.size(), 1u);
        } catch (const VornError& error) {
            EXPECT_TRUE(c.refused);
            EXPECT_EQ(error.code(), VornError::Code::cancelledByUser);
            EXPECT_EQ(error.message(), "The person has the pointer; the page stays where it is");
            EXPECT_TRUE(h.sink->wheels.empty());
        }
    }
}

TEST(LiveScrollEventPosterTest, ReturnsAPointerItsEventsDraggedAlong) {
    const ScreenPoint away{point.x + 300, point.y};
    {
        Harness h;
        h.sink->pointer = away;
        h.sink->dragsPointer = true;
        h.run(h.poster->scroll(80, point));
        h.run(h.poster->returnPulledPointer());
        EXPECT_EQ(h.sink->moves, (std::vector<ScreenPoint>{away}));
    }
    {
        Harness h;
        h.sink->pointer = away;
        h.sink->dragsPointer = true;
        h.run(h.poster->scroll(80, point));
        h.sink->pointer = {point.x, point.y + 50}; // the person took it elsewhere
        h.run(h.poster->returnPulledPointer());
        EXPECT_TRUE(h.sink->moves.empty());
    }
}

TEST(LiveScrollEventPosterTest, ParkingKeepsTheFirstOriginAndFinishingReturnsThere) {
    Harness h;
    const ScreenPoint origin{100, 100};
    h.sink->pointer = {point.x + 1, point.y};
    h.run(h.poster->park(point)); // already within 1.5 points
    EXPECT_TRUE(h.sink->moves.empty());

    h.sink->pointer = origin;
    h.run(h.poster->park(point));
    h.run(h.poster->park({600, 600}));
    h.run(h.poster->finishScrolling());
    EXPECT_EQ(h.sink->moves, (std::vector<ScreenPoint>{point, {600, 600}, origin}));
}

TEST(LiveScrollEventPosterTest, ACancelledTaskStopsBeforeTheNextTick) {
    asio::io_context io;
    auto sink = std::make_shared<FakeScrollSink>();
    sink->pointer = point;
    asio::cancellation_signal signal;
    LiveScrollEventPoster poster(
        io.get_executor(), [] { return true; }, sink, 40, {}, {}, true,
        [&signal](LiveScrollEventPoster::Duration) -> asio::awaitable<void> {
            signal.emit(asio::cancellation_type::terminal);
            // The request reaches the poster's strand by a post; a real pause lets it in.
            co_await asio::post(co_await asio::this_coro::executor, asio::use_awaitable);
        });
    std::exception_ptr failure;
    asio::co_spawn(io, poster.scroll(120, point),
                   asio::bind_cancellation_slot(
                       signal.slot(), [&](std::exception_ptr error) { failure = error; }));
    io.run();
    EXPECT_TRUE(platform::isCancellation(failure));
    EXPECT_EQ(sink->wheels.size(), 1u);
}

TEST(LiveScrollEventPosterTest, CallsFromManyThreadsTakeTurnsOnItsStrand) {
    // The fake sink guards nothing: only the poster's strand keeps these calls apart, which a
    // ThreadSanitizer run checks.
    platform::WorkPool pool(4);
    auto sink = std::make_shared<FakeScrollSink>();
    sink->pointer = point;
    LiveScrollEventPoster poster(
        pool.executor(), [] { return true; }, sink, 40, {}, {}, true,
        [](LiveScrollEventPoster::Duration) -> asio::awaitable<void> { co_return; });
    for (int i = 0; i < 50; ++i) {
        asio::co_spawn(pool.executor(), poster.scroll(40, point), asio::detached);
        asio::co_spawn(pool.executor(), poster.park({600, 600}), asio::detached);
        asio::co_spawn(pool.executor(), poster.finishScrolling(), asio::detached);
    }
    pool.join();
    EXPECT_EQ(sink->wheels.size(), 50U);
}

TEST(ScrollEventTagTest, MarksAQuarterSecondWindow) {
    using namespace std::chrono_literals;
    const auto start = ScrollEventTag::Clock::now() + 1000h; // later than any earlier post
    EXPECT_FALSE(ScrollEventTag::isPosting(start));
    ScrollEventTag::markPosting(start);
    EXPECT_TRUE(ScrollEventTag::isPosting(start + 200ms));
    EXPECT_FALSE(ScrollEventTag::isPosting(start + 300ms));
    EXPECT_EQ(ScrollEventTag::userData, 0x4B495656);
}

TEST(XTestScrollSinkTest, TurnsTicksIntoWheelButtons) {
    EXPECT_EQ(XTestScrollSink::button(40, ScrollWheelAxis::vertical), 5);
    EXPECT_EQ(XTestScrollSink::button(-40, ScrollWheelAxis::vertical), 4);
    EXPECT_EQ(XTestScrollSink::button(40, ScrollWheelAxis::shiftedVertical), 5);
    EXPECT_EQ(XTestScrollSink::button(40, ScrollWheelAxis::horizontal), 7);
    EXPECT_EQ(XTestScrollSink::button(-40, ScrollWheelAxis::horizontal), 6);
}

} // namespace
} // namespace vorn
