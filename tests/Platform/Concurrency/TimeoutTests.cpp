#include "Platform/Concurrency/Timeout.hpp"

#include "ConcurrencyTestSupport.hpp"
#include "Platform/Concurrency/BlockingWait.hpp"
#include "Platform/Concurrency/Continuation.hpp"
#include "Platform/Concurrency/ManualExecutor.hpp"
#include "Platform/Concurrency/Sleep.hpp"
#include "Platform/Concurrency/WorkPool.hpp"
#include "Support/VornErrorExpectations.hpp"
#include "VornCore/VornError.hpp"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/post.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <string>
#include <string_view>
#include <thread>

namespace vorn::platform {
namespace {

using namespace std::chrono_literals;
using testing::CancellableRun;

asio::awaitable<int> valueAfter(std::chrono::steady_clock::duration delay, int value) {
    co_await sleepFor(delay);
    co_return value;
}

TEST(TimeoutTest, ReturnsTheBodysValueWhenItEndsFirst) {
    WorkPool pool(2);
    EXPECT_EQ(blockingWait(pool.executor(), withTimeout(1h, "late", valueAfter(1ms, 3))), 3);
}

TEST(TimeoutTest, RethrowsTheBodysErrorUnchanged) {
    WorkPool pool(2);
    auto failing = []() -> asio::awaitable<void> {
        throw VornError::cancelledByUser("The user pressed Esc.");
        co_return;
    };
    test::expectVornError(
        [&] { blockingWait(pool.executor(), withTimeout(1h, "late", failing())); },
        VornError::cancelledByUser("The user pressed Esc."));
}

TEST(TimeoutTest, ThrowsTheTimeoutAfterTheCancelledBodyHasEnded) {
    WorkPool pool(4);
    std::atomic<bool> bodyCancelled = false;
    std::atomic<bool> bodyEnded = false;
    auto body = [&]() -> asio::awaitable<int> {
        try {
            co_await sleepFor(1h);
        } catch (const CancellationError&) {
            bodyCancelled = true;
        }
        // Some clean-up that takes a while; the caller must not resume before it is over.
        co_await asio::this_coro::reset_cancellation_state();
        co_await sleepFor(5ms);
        bodyEnded = true;
        co_return 1;
    };
    try {
        blockingWait(pool.executor(), withTimeout(1ms, "Nothing was picked in time.", body()));
        ADD_FAILURE() << "returned without an error";
    } catch (const TimeoutError& error) {
        EXPECT_STREQ(error.what(), "Nothing was picked in time.");
    }
    EXPECT_TRUE(bodyCancelled);
    EXPECT_TRUE(bodyEnded);
}

TEST(TimeoutTest, CancellingTheCallerCancelsTheBody) {
    WorkPool pool(4);
    std::atomic<bool> asleep = false;
    std::atomic<bool> bodyCancelled = false;
    auto body = [&]() -> asio::awaitable<int> {
        asleep = true;
        try {
            co_await sleepFor(1h);
        } catch (const CancellationError&) {
            bodyCancelled = true;
            throw;
        }
        co_return 1;
    };
    CancellableRun<int> run(pool.executor(), withTimeout(1h, "late", body()));
    while (!asleep) std::this_thread::yield();
    run.cancel();
    EXPECT_THROW(run.get(), CancellationError);
    EXPECT_TRUE(bodyCancelled);
}

TEST(TimeoutTest, AnAlreadyCancelledCallerThrowsCancellationErrorWithoutStartingTheBody) {
    WorkPool pool(2);
    std::atomic<bool> asleep = false;
    std::atomic<bool> bodyStarted = false;
    auto body = [&]() -> asio::awaitable<int> {
        bodyStarted = true;
        co_return 1;
    };
    auto caller = [&](asio::awaitable<int> guarded) -> asio::awaitable<int> {
        asleep = true;
        try {
            co_await sleepFor(1h);
        } catch (const CancellationError&) {
        }
        co_return co_await std::move(guarded);
    };
    CancellableRun<int> run(pool.executor(), caller(withTimeout(1h, "late", body())));
    while (!asleep) std::this_thread::yield();
    run.cancel();
    EXPECT_THROW(run.get(), CancellationError);
    EXPECT_FALSE(bodyStarted);
}

TEST(TimeoutTest, ResumesTheMainExecutorCallerOnTheMainThread) {
    ManualExecutor main;
    const auto mainThread = std::this_thread::get_id();
    auto caller = [&]() -> asio::awaitable<int> {
        const int value = co_await withTimeout(1h, "late", valueAfter(0ms, 9));
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        co_return value;
    };
    EXPECT_EQ(main.run(caller()), 9);
}

// The body and the deadline finish at the same moment, over and over, on many threads: each
// caller must resume exactly once, with either the value or the time-out.
struct RaceTally {
    std::atomic<int> values = 0;
    std::atomic<int> timeouts = 0;
    std::atomic<int> wrong = 0;
    std::atomic<int> resumptions = 0;
};

void runRaces(const asio::any_io_executor& executor, RaceTally& tally, int iterations,
              const std::function<asio::awaitable<int>(int)>& makeBody,
              std::chrono::steady_clock::duration limit) {
    std::promise<void> allResumed;
    auto allResumedFuture = allResumed.get_future();
    for (int i = 0; i < iterations; ++i) {
        auto race = [&, i]() -> asio::awaitable<void> {
            try {
                const int value = co_await withTimeout(limit, "late", makeBody(i));
                (value == i ? tally.values : tally.wrong)++;
            } catch (const TimeoutError& error) {
                (error.what() == std::string_view("late") ? tally.timeouts : tally.wrong)++;
            } catch (...) {
                tally.wrong++;
            }
            if (++tally.resumptions == iterations) allResumed.set_value();
        };
        // The lambda itself goes to co_spawn, which keeps it (and its captures) alive.
        asio::co_spawn(executor, race, asio::detached);
    }
    testing::waitOrAbort(allResumedFuture);
}

TEST(TimeoutTest, DeadlineAndTimedWorkRacingResumeEachCallerExactlyOnce) {
    constexpr int iterations = 1500;
    const std::chrono::steady_clock::duration durations[] = {0us, 1us, 50us, 200us};
    for (const auto duration : durations) {
        SCOPED_TRACE(duration.count());
        WorkPool pool(8);
        RaceTally tally;
        runRaces(
            pool.executor(), tally, iterations,
            [duration](int i) { return valueAfter(duration, i); }, duration);
        pool.join();
        EXPECT_EQ(tally.resumptions, iterations);
        EXPECT_EQ(tally.values + tally.timeouts, iterations);
        EXPECT_EQ(tally.wrong, 0);
    }
}

TEST(TimeoutTest, DeadlineAndAnotherThreadsCompletionRacingResumeEachCallerExactlyOnce) {
    constexpr int iterations = 1500;
    WorkPool pool(8);
    WorkPool completers(4);
    RaceTally tally;
    const auto completer = completers.executor();
    auto completedElsewhere = [completer](int i) {
        return withContinuation<int>([completer, i](Continuation<int> continuation) {
            asio::post(completer, [continuation, i] { continuation.resume(i); });
        });
    };
    runRaces(pool.executor(), tally, iterations, completedElsewhere, 0us);
    pool.join();
    completers.join();
    EXPECT_EQ(tally.resumptions, iterations);
    EXPECT_EQ(tally.values + tally.timeouts, iterations);
    EXPECT_EQ(tally.wrong, 0);
}

} // namespace
} // namespace vorn::platform
