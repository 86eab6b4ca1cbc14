#include "Platform/Concurrency/Strand.hpp"

#include "ConcurrencyTestSupport.hpp"
#include "Platform/Concurrency/BlockingWait.hpp"
#include "Platform/Concurrency/ManualExecutor.hpp"
#include "Platform/Concurrency/Sleep.hpp"
#include "Platform/Concurrency/WorkPool.hpp"
#include "Support/VornErrorExpectations.hpp"
#include "VornCore/VornError.hpp"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace vorn::platform {
namespace {

using namespace std::chrono_literals;
using testing::CancellableRun;

// An actor in the house style: plain state, touched only on its strand.
class Tally {
public:
    explicit Tally(const asio::any_io_executor& executor) : m_strand(makeStrand(executor)) {}

    asio::awaitable<int> add(std::string key) {
        return runOn(m_strand, addOnStrand(std::move(key)));
    }

private:
    asio::awaitable<int> addOnStrand(std::string key) { co_return ++m_counts[key]; }

    Strand m_strand;
    std::map<std::string, int> m_counts; // on m_strand only
};

TEST(StrandTest, AnActorSeesItsCallsOneAtATime) {
    WorkPool pool(8);
    Tally tally(pool.executor());
    std::atomic<int> calls = 0;
    std::atomic<int> highest = 0;
    for (int i = 0; i < 400; ++i) {
        auto call = [&]() -> asio::awaitable<void> {
            const int count = co_await tally.add("a");
            int seen = highest;
            while (count > seen && !highest.compare_exchange_weak(seen, count)) {
            }
            ++calls;
        };
        asio::co_spawn(pool.executor(), call, asio::detached);
    }
    pool.join();
    EXPECT_EQ(calls, 400);
    EXPECT_EQ(highest, 400);
}

TEST(StrandTest, TheCallerResumesOnItsOwnExecutor) {
    ManualExecutor main;
    WorkPool pool(2);
    const auto strand = makeStrand(pool.executor());
    const auto mainThread = std::this_thread::get_id();
    auto onStrand = [&]() -> asio::awaitable<std::thread::id> {
        EXPECT_TRUE(strand.running_in_this_thread());
        co_await sleepFor(1ms);
        co_return std::this_thread::get_id();
    };
    auto onMain = [&]() -> asio::awaitable<std::thread::id> {
        co_return std::this_thread::get_id();
    };
    // From the main executor onto a strand and back.
    auto fromMain = [&]() -> asio::awaitable<void> {
        EXPECT_NE(co_await runOn(strand, onStrand()), mainThread);
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
    };
    main.run(fromMain());
    // From a strand onto the main executor and back; the test thread drives the main side.
    std::atomic<bool> backOnStrand = false;
    auto fromStrand = [&]() -> asio::awaitable<std::thread::id> {
        auto ranOn = co_await runOn(main.executor(), onMain());
        backOnStrand = strand.running_in_this_thread();
        co_return ranOn;
    };
    auto result =
        std::async(std::launch::async, [&] { return blockingWait(strand, fromStrand()); });
    while (result.wait_for(0s) != std::future_status::ready) main.runOne(1ms);
    EXPECT_EQ(result.get(), mainThread);
    EXPECT_TRUE(backOnStrand);
}

TEST(StrandTest, CarriesResultsWithoutADefaultValue) {
    WorkPool pool(2);
    struct Named {
        explicit Named(std::string n) : name(std::move(n)) {}
        std::string name;
    };
    const auto strand = makeStrand(pool.executor());
    auto named = []() -> asio::awaitable<Named> { co_return Named("kept"); };
    auto owned = []() -> asio::awaitable<std::unique_ptr<int>> {
        co_return std::make_unique<int>(5);
    };
    EXPECT_EQ(blockingWait(pool.executor(), runOn(strand, named())).name, "kept");
    EXPECT_EQ(*blockingWait(pool.executor(), runOn(strand, owned())), 5);
}

TEST(StrandTest, RethrowsTheBodysErrorUnchanged) {
    WorkPool pool(2);
    const auto strand = makeStrand(pool.executor());
    auto failing = []() -> asio::awaitable<void> {
        throw VornError(VornError::Code::notFound, "no such capture");
        co_return;
    };
    test::expectVornError([&] { blockingWait(pool.executor(), runOn(strand, failing())); },
                          VornError::Code::notFound, "no such capture");
}

TEST(StrandTest, CancellingTheCallerCancelsTheBody) {
    WorkPool pool(4);
    const auto strand = makeStrand(pool.executor());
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
    CancellableRun<int> run(pool.executor(), runOn(strand, body()));
    while (!asleep) std::this_thread::yield();
    run.cancel();
    EXPECT_THROW(run.get(), CancellationError);
    EXPECT_TRUE(bodyCancelled);
}

} // namespace
} // namespace vorn::platform
