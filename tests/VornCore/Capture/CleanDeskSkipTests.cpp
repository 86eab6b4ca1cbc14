#include "VornCore/Capture/CleanDeskSkip.hpp"

#include "Support/ValueSemantics.hpp"
#include "VornCore/DecodeFailure.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(CleanDeskSkipTest, ReasonCodesAreTheFixedTexts) {
    EXPECT_EQ(CleanDeskSkip::desktopIsTarget, "desktop_is_target");
    EXPECT_EQ(CleanDeskSkip::ownerNotFound, "owner_not_found");
    EXPECT_EQ(CleanDeskSkip::noFrontApp, "no_front_app");
    EXPECT_EQ(CleanDeskSkip::windowTarget, "window_target");
    EXPECT_EQ(CleanDeskSkip::notAvailable, "not_available");
}

TEST(CleanDeskSkipTest, RoundTripsThroughJSONKeepingAnyReason) {
    const CleanDeskSkip skip{CleanDeskItem::stageManager, "owner_not_found"};
    EXPECT_EQ(skip.toJSON(), nlohmann::ordered_json::parse(
                                 R"({"item":"stage_manager","reason":"owner_not_found"})"));
    EXPECT_EQ(roundTrip(skip), skip);
    const CleanDeskSkip unknownReason{CleanDeskItem::clock, "Some Future Reason"};
    EXPECT_EQ(roundTrip(unknownReason), unknownReason);
}

TEST(CleanDeskSkipTest, RejectsBadInputNamingThePath) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"reason":"x"})", "$.item is missing"},
        {R"({"item":"dock"})", "$.reason is missing"},
        {R"({"item":null,"reason":"x"})", "$.item must not be null"},
        {R"({"item":"docks","reason":"x"})", R"($.item has an unknown value "docks")"},
        {R"({"item":"dock","reason":1})", "$.reason must be a string"},
    };
    for (const auto& [json, message] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(decodeFailure<CleanDeskSkip>(json), message);
    }
}

struct CleanDeskSkipSamples {
    using Value = CleanDeskSkip;
    static std::vector<CleanDeskSkip> distinct() {
        return {
            {CleanDeskItem::dock, "x"}, {CleanDeskItem::clock, "x"}, {CleanDeskItem::dock, "y"}};
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(CleanDeskSkip, ValueSemanticsTest, CleanDeskSkipSamples);

} // namespace
} // namespace vorn
