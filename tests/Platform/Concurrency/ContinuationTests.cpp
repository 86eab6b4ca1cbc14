#include "Platform/Concurrency/Continuation.hpp"

#include "ConcurrencyTestSupport.hpp"
#include "Platform/Concurrency/BlockingWait.hpp"
#include "Platform/Concurrency/ManualExecutor.hpp"
#include "Platform/Concurrency/WorkPool.hpp"
#include "Support/VornErrorExpectations.hpp"
#include "VornCore/VornError.hpp"

#include <asio/post.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace vorn::platform {
namespace {

using namespace std::chrono_literals;
using testing::CancellableRun;

// The two pools post to each other, and a thread may still be inside a post when the waiter has
// already resumed. Joining the waiter's pool first ends its threads, and with them every post
// into `completers`; joining `completers` then waits for the posts they make into `pool`.
void joinInOrder(WorkPool& pool, WorkPool& completers) {
    pool.join();
    completers.join();
}

TEST(ContinuationTest, AnotherThreadsResultResumesTheWaiterOnItsOwnExecutor) {
    ManualExecutor main;
    std::thread worker;
    const auto mainThread = std::this_thread::get_id();
    auto waiter = [&]() -> asio::awaitable<std::string> {
        auto value = co_await withContinuation<std::string>([&](Continuation<std::string> c) {
            worker = std::thread([c] { c.resume("from a thread"); });
        });
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        co_return value;
    };
    EXPECT_EQ(main.run(waiter()), "from a thread");
    worker.join();
}

TEST(ContinuationTest, OnlyTheFirstCompletionCounts) {
    WorkPool pool(2);
    std::promise<Continuation<int>> handed;
    auto handedFuture = handed.get_future();
    auto waiter = [&]() -> asio::awaitable<int> {
        co_return co_await withContinuation<int>([&](Continuation<int> c) { handed.set_value(c); });
    };
    auto result =
        std::async(std::launch::async, [&] { return blockingWait(pool.executor(), waiter()); });
    const auto continuation = testing::waitOrAbort(handedFuture);
    const std::vector<bool> accepted = {continuation.resume(1), continuation.resume(2),
                                        continuation.fail(VornError::internalError("late"))};
    EXPECT_EQ(accepted, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(testing::waitOrAbort(result), 1);
}

TEST(ContinuationTest, StartMayGoOnAfterTheWaiterHasResumed) {
    // Completing inside start lets the waiter resume on another thread and end its frame while
    // start is still running; start's own state must survive that.
    WorkPool pool(4);
    for (int i = 0; i < 200; ++i) {
        auto waiter = [i]() -> asio::awaitable<int> {
            const std::string tag = "value " + std::to_string(i);
            auto start = [tag, i](Continuation<int> c) {
                c.resume(i);
                std::string stillHere = tag; // reads start's capture after the completion
                c.resume(static_cast<int>(stillHere.size()));
            };
            co_return co_await withContinuation<int>(std::move(start));
        };
        EXPECT_EQ(blockingWait(pool.executor(), waiter()), i);
    }
}

TEST(ContinuationTest, CompletesVoidWaits) {
    WorkPool pool(2);
    WorkPool completers(1);
    auto waiter = [&]() -> asio::awaitable<void> {
        co_await withContinuation<void>(
            [&](Continuation<void> c) { asio::post(completers.executor(), [c] { c.resume(); }); });
    };
    EXPECT_NO_THROW(blockingWait(pool.executor(), waiter()));
    joinInOrder(pool, completers);
}

TEST(ContinuationTest, FailuresReachTheWaiterUnchanged) {
    WorkPool pool(2);
    auto failed = []() -> asio::awaitable<int> {
        co_return co_await withContinuation<int>(
            [](Continuation<int> c) { c.fail(VornError::io("disk gone")); });
    };
    auto throwingStart = []() -> asio::awaitable<int> {
        co_return co_await withContinuation<int>(
            [](Continuation<int>) { throw std::runtime_error("could not start"); });
    };
    test::expectVornError([&] { blockingWait(pool.executor(), failed()); },
                          VornError::io("disk gone"));
    EXPECT_THROW(blockingWait(pool.executor(), throwingStart()), std::runtime_error);
}

TEST(ContinuationTest, DroppingEveryCopyUnfinishedResumesTheWaiterWithCancellation) {
    WorkPool pool(2);
    WorkPool completers(1);
    auto ignored = []() -> asio::awaitable<int> {
        co_return co_await withContinuation<int>([](Continuation<int>) {});
    };
    auto droppedElsewhere = [&]() -> asio::awaitable<int> {
        co_return co_await withContinuation<int>(
            [&](Continuation<int> c) { asio::post(completers.executor(), [c = std::move(c)] {}); });
    };
    EXPECT_THROW(blockingWait(pool.executor(), ignored()), CancellationError);
    EXPECT_THROW(blockingWait(pool.executor(), droppedElsewhere()), CancellationError);
    joinInOrder(pool, completers);
}

TEST(ContinuationTest, CancellingTheWaiterEndsTheWaitAndRequestsStop) {
    WorkPool pool(2);
    std::promise<Continuation<int>> handed;
    auto handedFuture = handed.get_future();
    auto waiter = [&]() -> asio::awaitable<int> {
        co_return co_await withContinuation<int>([&](Continuation<int> c) { handed.set_value(c); });
    };
    std::optional<CancellableRun<int>> run;
    run.emplace(pool.executor(), waiter());
    const auto continuation = testing::waitOrAbort(handedFuture);
    std::atomic<bool> stopCallbackRan = false;
    const std::stop_callback onStop(continuation.stopToken(), [&] { stopCallbackRan = true; });
    EXPECT_FALSE(stopCallbackRan);
    run->cancel();
    EXPECT_THROW(run->get(), CancellationError);
    EXPECT_TRUE(continuation.stopToken().stop_requested());
    EXPECT_TRUE(stopCallbackRan);
    EXPECT_FALSE(continuation.resume(5));
}

} // namespace
} // namespace vorn::platform
