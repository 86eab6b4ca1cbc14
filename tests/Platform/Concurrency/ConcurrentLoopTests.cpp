#include "Platform/Concurrency/ConcurrentLoop.hpp"

#include "ConcurrencyTestSupport.hpp"
#include "Platform/Concurrency/WorkPool.hpp"

#include <asio/post.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace vorn::platform {
namespace {

TEST(ConcurrentLoopTest, RunsEveryIterationOnceWhateverTheThreadCount) {
    for (const unsigned threads : {0u, 1u, 3u, 64u}) {
        for (const std::size_t iterations : {std::size_t{0}, std::size_t{1}, std::size_t{257}}) {
            std::vector<std::atomic<int>> runs(iterations);
            concurrentPerform(
                iterations, [&](std::size_t i) { ++runs[i]; }, threads);
            for (std::size_t i = 0; i < iterations; ++i)
                EXPECT_EQ(runs[i], 1) << "iteration " << i << " with " << threads << " threads";
        }
    }
}

TEST(ConcurrentLoopTest, RethrowsTheFailureAfterAllThreadsStopped) {
    std::atomic<int> running = 0;
    EXPECT_THROW(concurrentPerform(
                     100,
                     [&](std::size_t i) {
                         ++running;
                         if (i == 10) {
                             --running;
                             throw std::runtime_error("iteration failed");
                         }
                         --running;
                     },
                     4),
                 std::runtime_error);
    EXPECT_EQ(running, 0);
}

TEST(ConcurrentLoopTest, RunsOnThePoolBesideTheCaller) {
    WorkPool pool(2);
    std::mutex mutex;
    std::set<std::thread::id> threads;
    // Every iteration waits until another thread has joined in, so the loop must have used one
    // of the pool's threads; the time limit only turns a hang into a failure.
    std::promise<void> helped;
    auto helpedFuture = helped.get_future().share();
    concurrentPerform(pool, 2, [&](std::size_t) {
        {
            std::lock_guard lock(mutex);
            threads.insert(std::this_thread::get_id());
            if (threads.size() == 2) helped.set_value();
        }
        EXPECT_EQ(helpedFuture.wait_for(testing::progressDeadline), std::future_status::ready);
    });
    EXPECT_EQ(threads.size(), 2U);
    EXPECT_EQ(threads.count(std::this_thread::get_id()), 1U);
    pool.join();
}

TEST(ConcurrentLoopTest, FinishesFromEveryThreadOfABusyPool) {
    // Each of the pool's threads runs a loop of its own, so no thread is free to help: the
    // callers must finish their iterations themselves rather than wait for helpers.
    constexpr int threadCount = 3;
    WorkPool pool(threadCount);
    std::atomic<int> done = 0;
    for (int i = 0; i < threadCount; ++i)
        asio::post(pool.executor(),
                   [&] { concurrentPerform(pool, 50, [&](std::size_t) { ++done; }); });
    pool.join();
    EXPECT_EQ(done, threadCount * 50);
}

TEST(ConcurrentLoopTest, CarriesAFailureOutOfNestedLoops) {
    WorkPool pool(2);
    EXPECT_THROW(concurrentPerform(pool, 4,
                                   [&](std::size_t outer) {
                                       concurrentPerform(pool, 4, [&](std::size_t inner) {
                                           if (outer == 2 && inner == 3)
                                               throw std::logic_error("inner failure");
                                       });
                                   }),
                 std::logic_error);
    pool.join();
}

} // namespace
} // namespace vorn::platform
