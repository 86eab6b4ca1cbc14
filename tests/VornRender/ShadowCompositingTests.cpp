#include "VornRender/ShadowCompositing.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace vorn {
namespace {

TEST(ShadowCompositingTest, NestedHoldsCountOnTheThreadAndRestoreAfterAThrow) {
    EXPECT_EQ(ShadowCompositing::depth().count, 0);
    ShadowCompositing::hold([] {
        EXPECT_EQ(ShadowCompositing::depth().count, 1);
        EXPECT_THROW(ShadowCompositing::hold([]() -> int {
                         EXPECT_EQ(ShadowCompositing::depth().count, 2);
                         throw std::runtime_error("item failed");
                     }),
                     std::runtime_error);
        EXPECT_EQ(ShadowCompositing::depth().count, 1);
    });
    EXPECT_EQ(ShadowCompositing::depth().count, 0);
    // The lock is free again: a writer gets it at once.
    ASSERT_TRUE(ShadowCompositing::lock().try_lock());
    ShadowCompositing::lock().unlock();
}

TEST(ShadowCompositingTest, AnExclusiveStepInsideAHoldKeepsTheDepthAndNestsWithoutAsking) {
    ShadowCompositing::hold([] {
        ShadowCompositing::serialized([] {
            EXPECT_TRUE(ShadowCompositing::depth().exclusive);
            EXPECT_EQ(ShadowCompositing::depth().count, 1);
            // Already writing: a nested hold and a nested step must not ask for the lock.
            ShadowCompositing::hold([] { ShadowCompositing::serialized([] {}); });
            EXPECT_FALSE(ShadowCompositing::lock().try_lock_shared());
        });
        EXPECT_FALSE(ShadowCompositing::depth().exclusive);
        EXPECT_EQ(ShadowCompositing::depth().count, 1);
        ShadowCompositing::withoutHold([] {
            EXPECT_EQ(ShadowCompositing::depth().count, 0);
            ASSERT_TRUE(ShadowCompositing::lock().try_lock());
            ShadowCompositing::lock().unlock();
        });
        EXPECT_EQ(ShadowCompositing::depth().count, 1);
    });
    EXPECT_EQ(ShadowCompositing::depth().count, 0);
}

// Exclusive steps never overlap each other or a thread's drawing, and nothing deadlocks when
// every thread mixes holds, yields and exclusive steps.
TEST(ShadowCompositingTest, ExclusiveStepsNeverOverlapOtherDrawing) {
    std::atomic<int> drawing = 0;
    std::atomic<int> overlaps = 0;
    int sharedCounter = 0; // written only inside exclusive steps: TSan checks the lock
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                ShadowCompositing::hold([&] {
                    ShadowCompositing::hold([&] {
                        ++drawing;
                        std::this_thread::yield();
                        --drawing;
                    });
                    ShadowCompositing::yieldHold();
                    ShadowCompositing::serialized([&] {
                        if (drawing.load() != 0) ++overlaps;
                        ++sharedCounter;
                    });
                });
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(overlaps, 0);
    EXPECT_EQ(sharedCounter, 8 * 200);
}

} // namespace
} // namespace vorn
