#include "VornAutomation/ClientLimits.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using Counts = ClientLimits::Counts;

TEST(ClientLimitsTest, CountsEachClientUpToItsLimitsAndForgetsIdleOnes) {
    ClientLimits limits(2, 3);
    EXPECT_TRUE(limits.openConnection("a"));
    EXPECT_TRUE(limits.openConnection("a"));
    EXPECT_FALSE(limits.openConnection("a"));
    EXPECT_TRUE(limits.openConnection("b"));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(limits.beginRequest("a"));
    EXPECT_FALSE(limits.beginRequest("a"));
    EXPECT_EQ(limits.counts("a"), (Counts{2, 3}));

    limits.closeConnection("a");
    limits.closeConnection("a");
    EXPECT_EQ(limits.counts("a"), (Counts{0, 3})); // kept while requests run
    for (int i = 0; i < 3; ++i) limits.endRequest("a");
    EXPECT_EQ(limits.counts("a"), (Counts{}));
    limits.endRequest("a"); // absent keys stay absent
    limits.closeConnection("zzz");
    EXPECT_EQ(limits.counts("zzz"), (Counts{}));
    EXPECT_EQ(limits.counts("b"), (Counts{1, 0}));
}

} // namespace
} // namespace vorn
