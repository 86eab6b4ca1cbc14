#include "VornCLIKit/InterruptSignal.hpp"

#include "VornCLIKit/CLITestSupport.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

namespace vorn {
namespace {

using namespace std::chrono_literals;

asio::awaitable<int> countInterrupts(InterruptSignal& signal, int atMost) {
    int count = 0;
    while (count < atMost) {
        const bool more = co_await signal.next();
        if (!more) break;
        ++count;
    }
    co_return count;
}

TEST(InterruptSignalTest, DeliversEachFiredInterrupt) {
    InterruptSignal signal(std::nullopt);
    signal.fire();
    signal.fire();
    EXPECT_EQ(test::runToEnd(countInterrupts(signal, 2)), 2);
}

TEST(InterruptSignalTest, KeepsOnlyTheNewestEight) {
    auto signal = std::make_unique<InterruptSignal>(std::nullopt);
    for (int i = 0; i < 12; ++i) signal->fire();
    // The reader sees the eight kept, then the end of the stream.
    asio::io_context io;
    int count = -1;
    asio::co_spawn(io, countInterrupts(*signal, 100),
                   [&](std::exception_ptr, int n) { count = n; });
    io.poll();
    EXPECT_EQ(count, -1);
    signal.reset();
    io.run();
    EXPECT_EQ(count, 8);
}

TEST(InterruptSignalTest, FiresFromAnotherThreadWhileWaiting) {
    InterruptSignal signal(std::nullopt);
    asio::io_context io;
    bool got = false;
    asio::co_spawn(io, signal.next(), [&](std::exception_ptr, bool value) { got = value; });
    io.poll();
    std::thread firing([&] { signal.fire(); });
    io.run();
    firing.join();
    EXPECT_TRUE(got);
}

TEST(InterruptSignalDeathTest, ASecondCtrlCEndsTheProcessAtOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            auto signal = InterruptSignal::sigint();
            std::raise(SIGINT);
            test::runToEnd(countInterrupts(*signal, 1)); // the first only arrives
            std::raise(SIGINT);
            for (;;) std::this_thread::sleep_for(1s);
        },
        ::testing::ExitedWithCode(130), "");
}

} // namespace
} // namespace vorn
