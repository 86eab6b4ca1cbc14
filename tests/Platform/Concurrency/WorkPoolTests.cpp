#include "Platform/Concurrency/WorkPool.hpp"

#include <asio/post.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace vorn::platform {
namespace {

using namespace std::chrono_literals;

TEST(WorkPoolTest, SharedPoolIsOneInstanceSizedToTheCores) {
    std::vector<WorkPool*> seen(8);
    std::vector<std::thread> threads;
    for (auto& slot : seen) threads.emplace_back([&slot] { slot = &WorkPool::shared(); });
    for (auto& thread : threads) thread.join();
    for (auto* pool : seen) EXPECT_EQ(pool, &WorkPool::shared());
    EXPECT_EQ(WorkPool::shared().threadCount(), WorkPool::defaultThreadCount());
    EXPECT_GE(WorkPool::defaultThreadCount(), 1U);
}

TEST(WorkPoolTest, SharedPoolRunsWork) {
    std::promise<std::thread::id> ran;
    auto ranOn = ran.get_future();
    asio::post(WorkPool::shared().executor(), [&] { ran.set_value(std::this_thread::get_id()); });
    ASSERT_EQ(ranOn.wait_for(60s), std::future_status::ready);
    EXPECT_NE(ranOn.get(), std::this_thread::get_id());
}

TEST(WorkPoolTest, RunsAsManyPiecesAtOnceAsItHasThreads) {
    constexpr int threadCount = 3;
    WorkPool pool(threadCount);
    std::mutex mutex;
    std::condition_variable changed;
    int arrived = 0;
    std::atomic<int> metTheOthers = 0;
    for (int i = 0; i < threadCount; ++i)
        asio::post(pool.executor(), [&] {
            std::unique_lock lock(mutex);
            ++arrived;
            changed.notify_all();
            // Every piece waits for all of them: with fewer threads they would never meet.
            if (changed.wait_for(lock, 60s, [&] { return arrived == threadCount; })) ++metTheOthers;
        });
    pool.join();
    EXPECT_EQ(metTheOthers, threadCount);
}

TEST(WorkPoolTest, AskingForNoThreadsGivesOne) {
    WorkPool pool(0);
    EXPECT_EQ(pool.threadCount(), 1U);
    bool ran = false;
    asio::post(pool.executor(), [&] { ran = true; });
    pool.join();
    EXPECT_TRUE(ran);
}

TEST(WorkPoolTest, JoinWaitsForAllQueuedWork) {
    WorkPool pool(4);
    std::atomic<int> done = 0;
    for (int i = 0; i < 200; ++i) asio::post(pool.executor(), [&] { ++done; });
    pool.join();
    EXPECT_EQ(done, 200);
}

} // namespace
} // namespace vorn::platform
