#include "Platform/Concurrency/ManualExecutor.hpp"

#include "Platform/Concurrency/Sleep.hpp"
#include "Platform/Concurrency/WorkPool.hpp"

#include <asio/any_io_executor.hpp>
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/strand.hpp>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace vorn::platform {
namespace {

using namespace std::chrono_literals;

TEST(ManualExecutorTest, RunsPostedWorkOnlyWhenDrainedInOrderOnTheDrainingThread) {
    ManualExecutor main;
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    for (int i = 0; i < 3; ++i)
        main.post([&, i] {
            order.push_back(i);
            threads.push_back(std::this_thread::get_id());
        });
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(main.runPending(), 3U);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    for (auto id : threads) EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_EQ(main.runPending(), 0U);
}

TEST(ManualExecutorTest, WorkPostedFromAnotherThreadWakesAWaitingRunOne) {
    ManualExecutor main;
    std::thread::id ranOn;
    std::thread poster([&] { main.post([&] { ranOn = std::this_thread::get_id(); }); });
    EXPECT_TRUE(main.runOne(60s));
    poster.join();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(ManualExecutorTest, RunOneReportsThatNothingCame) {
    ManualExecutor main;
    EXPECT_FALSE(main.runOne(1ms));
}

TEST(ManualExecutorTest, ExecutorsCompareByTheirMainExecutor) {
    ManualExecutor first;
    ManualExecutor second;
    EXPECT_EQ(first.executor(), first.executor());
    EXPECT_FALSE(first.executor() == second.executor());
    const asio::any_io_executor erased = first.executor();
    EXPECT_EQ(erased, asio::any_io_executor(first.executor()));
}

TEST(ManualExecutorTest, CoroutinesOnTheMainExecutorRunAndResumeOnTheDrainingThread) {
    ManualExecutor main;
    std::vector<std::thread::id> seen;
    auto work = [&]() -> asio::awaitable<std::string> {
        seen.push_back(std::this_thread::get_id());
        co_await sleepFor(1ms); // a timer served through the main executor's context
        seen.push_back(std::this_thread::get_id());
        co_return "done";
    };
    EXPECT_EQ(main.run(work()), "done");
    ASSERT_EQ(seen.size(), 2U);
    for (auto id : seen) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(ManualExecutorTest, SpawnedCoroutineWaitsForTheTestToDrive) {
    ManualExecutor main;
    bool ran = false;
    asio::co_spawn(
        main.executor(),
        [&]() -> asio::awaitable<void> {
            ran = true;
            co_return;
        },
        asio::detached);
    EXPECT_FALSE(ran);
    main.runPending();
    EXPECT_TRUE(ran);
}

TEST(ManualExecutorTest, RunRethrowsTheWorksError) {
    ManualExecutor main;
    auto failing = []() -> asio::awaitable<int> {
        throw std::runtime_error("broken");
        co_return 0;
    };
    EXPECT_THROW(main.run(failing()), std::runtime_error);
}

TEST(ManualExecutorTest, DestroyingItWithSuspendedCoroutinesReleasesThem) {
    auto alive = std::make_shared<int>(0);
    std::weak_ptr<int> watch = alive;
    {
        ManualExecutor main;
        asio::co_spawn(
            main.executor(),
            [held = std::move(alive)]() -> asio::awaitable<void> { co_await sleepFor(1h); },
            asio::detached);
        main.runPending();
    }
    EXPECT_TRUE(watch.expired());
}

TEST(ManualExecutorTest, StrandsWorkOverTheMainExecutor) {
    ManualExecutor main;
    auto strand = asio::make_strand(asio::any_io_executor(main.executor()));
    int count = 0;
    for (int i = 0; i < 5; ++i) asio::post(strand, [&] { ++count; });
    while (count < 5 && main.runOne(60s)) {
    }
    EXPECT_EQ(count, 5);
}

} // namespace
} // namespace vorn::platform
