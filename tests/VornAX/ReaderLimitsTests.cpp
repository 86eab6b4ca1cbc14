#include "VornAX/AXScrollPositionReader.hpp"
#include "VornAX/ArticleAXReadOptions.hpp"

#include "Platform/Concurrency/BlockingWait.hpp"
#include "Platform/Concurrency/WorkPool.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vorn {
namespace {

TEST(ArticleAXReadOptionsTest, ClampsEveryLimit) {
    const double nan = std::nan("");
    struct Case {
        ArticleAXReadOptions given;
        ArticleAXReadOptions expected;
    };
    const Case cases[] = {
        {{0, 0, 0, 0, 0}, {0.75, 1, 2.5, 0, 1}},
        {{2, 1000000, 30, 9, 20000}, {1, 100000, 10, 5, 10000}},
        {{0.2, 10, nan, -1, 5}, {0.2, 10, 2.5, 3, 5}},
        {{0.2, 10, -4, -0.0, 5}, {0.2, 10, 2.5, 0, 5}},
        {{0.2, 10, 0.3, std::numeric_limits<double>::infinity(), 5}, {0.2, 10, 0.3, 3, 5}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.given.clamped(), c.expected);
        EXPECT_EQ(c.given.clamped().clamped(), c.given.clamped());
    }
}

TEST(AXScrollPositionReaderTest, MapsAScrollBarsValueIntoItsRange) {
    EXPECT_EQ(AXScrollPositionReader::fraction(50, 0, 200), 0.25);
    EXPECT_EQ(AXScrollPositionReader::fraction(240, 0, 200), 1.0);
    EXPECT_EQ(AXScrollPositionReader::fraction(-20, 0, 200), 0.0);
    EXPECT_FALSE(AXScrollPositionReader::fraction(0, 0, 0).has_value());
    EXPECT_FALSE(AXScrollPositionReader::fraction(std::nan(""), 0, 10).has_value());
}

TEST(AXScrollPositionReaderTest, APointThatIsNotFiniteHasNoPosition) {
    platform::WorkPool pool(1);
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(platform::blockingWait(
        pool.executor(), AXScrollPositionReader::verticalPosition(ScreenPoint{inf, 0})));
    EXPECT_FALSE(platform::blockingWait(
        pool.executor(), AXScrollPositionReader::horizontalPosition(ScreenPoint{0, std::nan("")})));
}

} // namespace
} // namespace vorn
