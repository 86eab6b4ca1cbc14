#include "VornAX/AXTreeOptions.hpp"

#include "VornAX/AXGuidance.hpp"
#include "VornAX/AXTree.hpp"
#include "VornAX/VornAXModule.hpp"
#include "VornCore/Identity/ProductIdentity.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vorn {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

TEST(AXTreeOptionsTest, ClampingBringsEveryLimitIntoRange) {
    struct Case {
        AXTreeOptions given;
        AXTreeOptions expected;
    };
    const Case cases[] = {
        {{.maxDepth = -3,
          .maxNodes = 0,
          .maxValueLength = 0,
          .messagingTimeout = 0,
          .timeBudget = 0},
         {.maxDepth = 0,
          .maxNodes = 1,
          .maxValueLength = 1,
          .messagingTimeout = 0.25,
          .timeBudget = 2}},
        {{.maxDepth = 100,
          .maxNodes = 50000,
          .maxValueLength = 20000,
          .messagingTimeout = 9,
          .timeBudget = 45},
         {.maxDepth = 64,
          .maxNodes = 10000,
          .maxValueLength = 10000,
          .messagingTimeout = 5,
          .timeBudget = 30}},
        {{.messagingTimeout = -1, .timeBudget = std::nan("")},
         {.messagingTimeout = 0.25, .timeBudget = 2}},
        {{.messagingTimeout = inf, .timeBudget = inf}, {.messagingTimeout = 0.25, .timeBudget = 2}},
        {{.messagingTimeout = std::nan(""), .timeBudget = -5},
         {.messagingTimeout = 0.25, .timeBudget = 2}},
        {{.includeInvisible = true,
          .includeActions = false,
          .messagingTimeout = 0.1,
          .timeBudget = 0.3},
         {.includeInvisible = true,
          .includeActions = false,
          .messagingTimeout = 0.1,
          .timeBudget = 0.3}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.given.clamped(), c.expected);
        EXPECT_EQ(c.given.clamped().clamped(), c.given.clamped());
    }
}

TEST(AXTreeOptionsTest, PresetsHoldTheirLimits) {
    EXPECT_EQ(AXTreeOptions::hitTest, (AXTreeOptions{.maxDepth = 12,
                                                     .maxNodes = 2000,
                                                     .includeInvisible = false,
                                                     .includeActions = false,
                                                     .maxValueLength = 200,
                                                     .messagingTimeout = 0.1,
                                                     .timeBudget = 0.3}));
    EXPECT_EQ(AXTreeOptions::contextPacket, (AXTreeOptions{.maxDepth = 8,
                                                           .maxNodes = 400,
                                                           .includeInvisible = false,
                                                           .includeActions = false,
                                                           .maxValueLength = 120,
                                                           .messagingTimeout = 0.25,
                                                           .timeBudget = 2}));
    EXPECT_EQ(VornAXModule::name, "VornAX");
}

TEST(AXTreeTargetTest, AnswersItsProcess) {
    EXPECT_EQ(AXTreeTarget::frontWindow(42).processID(), 42);
    WindowInfo window;
    window.processID = 7;
    EXPECT_EQ(AXTreeTarget::window(window).processID(), 7);
    EXPECT_EQ(AXTreeTarget::window(window).windowInfo()->processID, 7);
    EXPECT_EQ(AXTreeTarget::frontWindow(42).windowInfo(), nullptr);
}

TEST(AXGuidanceTest, NamesTheProductTwiceAndEndsWithRetry) {
    const std::string message = AXGuidance::notTrustedMessage();
    const std::string& name = ProductIdentity::name();
    EXPECT_EQ(message.find(name), 0U);
    EXPECT_NE(message.rfind(name), 0U);
    EXPECT_TRUE(message.ends_with(", then retry."));
    EXPECT_EQ(AXGuidance::notTrusted().code(), VornError::Code::permissionDenied);
    EXPECT_EQ(AXGuidance::notTrusted().message(), message);
}

} // namespace
} // namespace vorn
