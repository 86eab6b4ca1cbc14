#include "VornCore/Image/ConcurrentLoop.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace vorn {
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

} // namespace
} // namespace vorn
