#include "VornVision/VisionCall.hpp"

#include "Platform/Concurrency/BlockingWait.hpp"
#include "Platform/Concurrency/ConcurrencyTestSupport.hpp"
#include "Platform/Concurrency/WorkPool.hpp"
#include "Support/VornErrorExpectations.hpp"

#include <gtest/gtest.h>

#include <future>
#include <latch>
#include <stdexcept>

namespace vorn {
namespace {

using namespace std::chrono_literals;

TEST(VisionCallTest, WritesDurationsAsDecimalSeconds) {
    EXPECT_EQ(VisionCall::durationText(VisionCall::defaultTimeout), "60.0 seconds");
    EXPECT_EQ(VisionCall::durationText(250ms), "0.25 seconds");
    EXPECT_EQ(VisionCall::timeoutMessage("Barcode detection", 10s),
              "Barcode detection did not finish within 10.0 seconds");
}

TEST(VisionCallTest, PassesTheWorksValueAndErrorsThrough) {
    // Static, so it lives until exit: a thread of another pool may still be leaving its post
    // into this one when the wait returns.
    static platform::WorkPool pool(2);
    std::function<int(std::stop_token)> answer = [](std::stop_token) { return 42; };
    EXPECT_EQ(platform::blockingWait(pool.executor(),
                                     VisionCall::run<int>("Sum", 60s, answer, pool.executor())),
              42);
    std::function<int(std::stop_token)> failing = [](std::stop_token) -> int {
        throw VornError::unsupported("no engine");
    };
    test::expectVornError(
        [&] {
            platform::blockingWait(pool.executor(),
                                   VisionCall::run<int>("Sum", 60s, failing, pool.executor()));
        },
        VornError::unsupported("no engine"));
}

TEST(VisionCallTest, AnsweredAtTheTimeOutWhileTheWorkIsStillStuck) {
    // Static, so it lives until exit: a thread of another pool may still be leaving its post
    // into this one when the wait returns.
    static platform::WorkPool pool(2);
    std::latch release(1);
    std::promise<bool> stopSeen;
    // The work cannot end before the test releases it, so only the timer can answer the call.
    std::function<int(std::stop_token)> stuck = [&](std::stop_token stop) {
        release.wait();
        stopSeen.set_value(stop.stop_requested());
        return 1;
    };
    test::expectVornError(
        [&] {
            platform::blockingWait(
                pool.executor(), VisionCall::run<int>("Slow thing", 10ms, stuck, pool.executor()));
        },
        VornError(VornError::Code::timeout, "Slow thing did not finish within 0.01 seconds"));
    release.count_down();
    // The late result goes nowhere, and the work was told to stop.
    EXPECT_TRUE(stopSeen.get_future().get());
}

TEST(VisionCallTest, CancellingTheCallerEndsTheCallAndStopsTheWork) {
    // Static, so it lives until exit: a thread of another pool may still be leaving its post
    // into this one when the wait returns.
    static platform::WorkPool pool(2);
    std::latch started(1);
    std::promise<void> stopped;
    std::function<int(std::stop_token)> patient = [&](std::stop_token stop) {
        started.count_down();
        std::stop_callback onStop(stop, [&] { stopped.set_value(); });
        while (!stop.stop_requested()) std::this_thread::sleep_for(1ms);
        return 0;
    };
    platform::testing::CancellableRun<int> run(
        pool.executor(), VisionCall::run<int>("Patient", 60s, patient, pool.executor()));
    started.wait();
    run.cancel();
    EXPECT_THROW(run.get(), platform::CancellationError);
    stopped.get_future().get();
}

} // namespace
} // namespace vorn
