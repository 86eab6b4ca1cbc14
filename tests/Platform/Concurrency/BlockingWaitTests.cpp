#include "Platform/Concurrency/BlockingWait.hpp"

#include "ConcurrencyTestSupport.hpp"
#include "Platform/Concurrency/MainExecutor.hpp"
#include "Platform/Concurrency/Sleep.hpp"
#include "Platform/Concurrency/WorkPool.hpp"
#include "Support/VornErrorExpectations.hpp"
#include "VornCore/VornError.hpp"

#include <asio/error.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

namespace vorn::platform {
namespace {

using namespace std::chrono_literals;

TEST(BlockingWaitTest, ReturnsTheValueComputedOnTheExecutor) {
    WorkPool pool(2);
    const auto caller = std::this_thread::get_id();
    auto work = [caller]() -> asio::awaitable<std::unique_ptr<std::string>> {
        EXPECT_NE(std::this_thread::get_id(), caller);
        co_return std::make_unique<std::string>("ready");
    };
    EXPECT_EQ(*blockingWait(pool.executor(), work()), "ready");
}

TEST(BlockingWaitTest, WaitsForVoidWork) {
    WorkPool pool(2);
    bool done = false;
    auto work = [&]() -> asio::awaitable<void> {
        co_await sleepFor(1ms);
        done = true;
    };
    blockingWait(pool.executor(), work());
    EXPECT_TRUE(done);
}

TEST(BlockingWaitTest, RethrowsAVornErrorUnchanged) {
    WorkPool pool(2);
    auto work = []() -> asio::awaitable<int> {
        throw VornError::permissionDenied("no screen access");
        co_return 0;
    };
    test::expectVornError([&] { blockingWait(pool.executor(), work()); },
                          VornError::permissionDenied("no screen access"));
}

TEST(BlockingWaitTest, ReportsAsiosCancellationAsCancellationError) {
    WorkPool pool(2);
    auto work = []() -> asio::awaitable<void> {
        throw std::system_error(asio::error::operation_aborted);
        co_return;
    };
    EXPECT_THROW(blockingWait(pool.executor(), work()), CancellationError);
}

// A main executor that lets the test know when a post has completely finished, so that it can
// destroy the queue without racing the posting thread.
class CountingMainExecutor final : public MainExecutor {
public:
    void post(std::function<void()> work) override {
        asio::post(io, std::move(work));
        const std::lock_guard lock(mutex);
        ++posts;
        posted.notify_all();
    }
    asio::execution_context& context() override { return io; }

    void waitForAPost() {
        std::unique_lock lock(mutex);
        posted.wait(lock, [this] { return posts > 0; });
    }

    std::mutex mutex;
    std::condition_variable posted;
    int posts = 0;
    asio::io_context io; // last, so it goes first and may still post while it shuts down
};

TEST(BlockingWaitTest, WorkDroppedByItsExecutorEndsInCancellationError) {
    auto main = std::make_unique<CountingMainExecutor>();
    std::promise<void> started;
    auto startedFuture = started.get_future();
    auto work = [&]() -> asio::awaitable<int> {
        started.set_value();
        co_await sleepFor(1h);
        co_return 1;
    };
    const asio::any_io_executor executor = main->executor();
    auto waiter = std::async(std::launch::async, [&] { return blockingWait(executor, work()); });
    main->waitForAPost();
    while (startedFuture.wait_for(0s) != std::future_status::ready) main->io.run_one();
    main.reset(); // destroys the sleeping coroutine instead of running it to the end
    EXPECT_THROW(testing::waitOrAbort(waiter), CancellationError);
}

} // namespace
} // namespace vorn::platform
