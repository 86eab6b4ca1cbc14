#include "VornVision/Text/RenderedText.hpp"

#include <gtest/gtest.h>

namespace vorn::testing {
namespace {

TEST(RenderedTextTest, OrderFreeErrorIgnoresOrderAndSpacingAndChargesEachWrongCharacter) {
    struct Case {
        const char* expected;
        const char* recognized;
        double error;
    };
    const Case cases[] = {
        {"Left column\nRight column", "Right column\nLeft column", 0},
        {"Open  File", "Open\nFile", 0},
        {"Open File", "0pen File", 1.0 / 8},  // one wrong character
        {"Open File", "Open Files", 1.0 / 8}, // one in excess
        {"Open File", "pen Fil", 2.0 / 8},    // two missing
        {"Open File", "", 1},
        {"", "noise", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.recognized);
        EXPECT_DOUBLE_EQ(orderFreeCharacterError(c.expected, c.recognized), c.error);
    }
}

} // namespace
} // namespace vorn::testing
