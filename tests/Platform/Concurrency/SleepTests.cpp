#include "Platform/Concurrency/Sleep.hpp"

#include "ConcurrencyTestSupport.hpp"
#include "Platform/Concurrency/BlockingWait.hpp"
#include "Platform/Concurrency/CancellationError.hpp"
#include "Platform/Concurrency/WorkPool.hpp"

#include <gtest/gtest.h>

#include <atomic>

namespace vorn::platform {
namespace {

using namespace std::chrono_literals;
using testing::CancellableRun;

TEST(SleepTest, EndsOnItsOwn) {
    WorkPool pool(2);
    auto work = []() -> asio::awaitable<int> {
        co_await sleepFor(1ms);
        co_await sleepFor(0ms);
        co_return 7;
    };
    EXPECT_EQ(blockingWait(pool.executor(), work()), 7);
}

TEST(SleepTest, CancellingTheSleeperThrowsCancellationError) {
    WorkPool pool(2);
    std::atomic<bool> asleep = false;
    auto work = [&]() -> asio::awaitable<void> {
        asleep = true;
        co_await sleepFor(1h);
    };
    CancellableRun<void> run(pool.executor(), work());
    while (!asleep) std::this_thread::yield();
    run.cancel();
    EXPECT_THROW(run.get(), CancellationError);
}

TEST(SleepTest, ACancelledCoroutineCannotSleepAgain) {
    WorkPool pool(2);
    std::atomic<bool> asleep = false;
    std::atomic<bool> secondSleepCancelled = false;
    auto work = [&]() -> asio::awaitable<void> {
        asleep = true;
        try {
            co_await sleepFor(1h);
        } catch (const CancellationError&) {
        }
        try {
            co_await sleepFor(1ms);
        } catch (...) {
            // Asio refuses the co_await itself, in its own form.
            secondSleepCancelled = isCancellation(std::current_exception());
            throw;
        }
    };
    CancellableRun<void> run(pool.executor(), work());
    while (!asleep) std::this_thread::yield();
    run.cancel();
    // Past the coroutine's end only our form is seen.
    EXPECT_THROW(run.get(), CancellationError);
    EXPECT_TRUE(secondSleepCancelled);
}

} // namespace
} // namespace vorn::platform
