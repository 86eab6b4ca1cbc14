#include "Platform/Image/PixelBufferPool.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace vorn::platform {
namespace {

constexpr std::size_t frameBytes = 3840 * 2160 * 4; // one 4K frame

class PixelBufferPoolTest : public ::testing::Test {
protected:
    void SetUp() override { PixelBufferPool::trim(); }
    void TearDown() override { PixelBufferPool::trim(); }
};

TEST_F(PixelBufferPoolTest, HandsAReleasedFrameOutAgain) {
    const std::uint8_t* first = nullptr;
    {
        const auto buffer = PixelBufferPool::acquire(frameBytes);
        first = buffer.get();
    }
    EXPECT_EQ(PixelBufferPool::keptBytes(), frameBytes);
    const auto again = PixelBufferPool::acquire(frameBytes - 4096); // a slightly smaller frame
    EXPECT_EQ(again.get(), first);
    EXPECT_EQ(PixelBufferPool::keptBytes(), 0U);
}

TEST_F(PixelBufferPoolTest, KeepsNeitherSmallBuffersNorMuchLargerOnesForSmallRequests) {
    { const auto small = PixelBufferPool::acquire(PixelBufferPool::pooledBytes - 1); }
    EXPECT_EQ(PixelBufferPool::keptBytes(), 0U);

    const std::uint8_t* large = nullptr;
    {
        const auto buffer = PixelBufferPool::acquire(4 * frameBytes);
        large = buffer.get();
    }
    const auto frame = PixelBufferPool::acquire(frameBytes);
    EXPECT_NE(frame.get(), large); // the large one stays for the large render
    EXPECT_EQ(PixelBufferPool::keptBytes(), 4 * frameBytes);
}

TEST_F(PixelBufferPoolTest, KeepsOnlyTheMostRecentFramesWithinItsLimit) {
    std::vector<std::shared_ptr<std::uint8_t[]>> frames;
    const std::size_t count = PixelBufferPool::retainedBytes / frameBytes + 2;
    for (std::size_t i = 0; i < count; ++i) frames.push_back(PixelBufferPool::acquire(frameBytes));
    const std::uint8_t* newest = frames.back().get();
    frames.clear(); // released oldest first
    EXPECT_LE(PixelBufferPool::keptBytes(), PixelBufferPool::retainedBytes);
    EXPECT_GT(PixelBufferPool::keptBytes(), PixelBufferPool::retainedBytes - frameBytes);

    bool newestKept = false;
    for (std::size_t i = 0; i < count && PixelBufferPool::keptBytes() > 0; ++i)
        frames.push_back(PixelBufferPool::acquire(frameBytes));
    for (const auto& frame : frames) newestKept = newestKept || frame.get() == newest;
    EXPECT_TRUE(newestKept);
}

TEST_F(PixelBufferPoolTest, ThreadsShareThePoolSafely) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 50; ++i) {
                auto frame = PixelBufferPool::acquire(frameBytes + std::size_t(t) * 4096);
                frame[0] = static_cast<std::uint8_t>(i); // each holder owns its buffer
                frame[frameBytes - 1] = frame[0];
            }
        });
    for (auto& thread : threads) thread.join();
    EXPECT_LE(PixelBufferPool::keptBytes(), PixelBufferPool::retainedBytes);
}

} // namespace
} // namespace vorn::platform
