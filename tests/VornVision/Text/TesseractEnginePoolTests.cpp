#include "VornVision/Text/TesseractEnginePool.hpp"

#include <gtest/gtest.h>

namespace vorn::TesseractEngine {
namespace {

TEST(TesseractEnginePoolTest, HelpersNeverGrowThePoolPastItsLimit) {
    EnginePool pool(2);
    const Configuration english{"eng", true, {}};
    auto first = pool.take(english);
    auto helper = pool.tryTake(english);
    ASSERT_TRUE(helper.has_value());
    // Two objects exist: a third helper is refused, while a reader that needs one still gets it.
    EXPECT_FALSE(pool.tryTake(english).has_value());
    auto reader = pool.take(english);
    helper.reset();
    // The object handed back is lent again rather than a new one loaded.
    EXPECT_TRUE(pool.tryTake(english).has_value());
    // Another configuration counts its own objects.
    EXPECT_TRUE(pool.tryTake(Configuration{"eng", false, {}}).has_value());
}

} // namespace
} // namespace vorn::TesseractEngine
