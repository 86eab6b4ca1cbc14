#include "WireMessageSamples.hpp"

#include "VornAutomation/CaptureScrollingParams.hpp"
#include "VornAutomation/CaptureScrollingResult.hpp"
#include "VornAutomation/WireCoding.hpp"

#include "Support/VornErrorExpectations.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace vorn {
namespace {

using Kind = CaptureTargetKind;
using Params = CaptureScrollingParams;

TEST(CaptureScrollingParamsTest, RefusesTheFirstFaultWithItsCodeAndMessage) {
    struct Case {
        const char* name;
        Params params;
        VornError::Code code;
        const char* message;
    };
    const auto invalid = VornError::Code::invalidArgument;
    const Case cases[] = {
        {"app before everything",
         {.target = Kind::app, .maxHeight = 1, .maxSteps = 0, .timeoutSeconds = -1},
         VornError::Code::unsupported,
         "capture_scrolling does not support the app target; use window"},
        {"height 255", {.maxHeight = 255}, invalid, "maxHeight must be between 256 and 30000"},
        {"height 30001", {.maxHeight = 30001}, invalid, "maxHeight must be between 256 and 30000"},
        {"length 100 before the difference",
         {.maxHeight = 6000, .maxLength = 100},
         invalid,
         "maxLength must be between 256 and 30000"},
        {"length 30001", {.maxLength = 30001}, invalid, "maxLength must be between 256 and 30000"},
        {"two limits differ",
         {.maxHeight = 5000, .maxLength = 6000},
         invalid,
         "maxLength and maxHeight are the same limit and differ; pass one of them"},
        {"steps 0 before the window id",
         {.target = Kind::window, .maxSteps = 0},
         invalid,
         "maxSteps must be between 1 and 500"},
        {"steps 501", {.maxSteps = 501}, invalid, "maxSteps must be between 1 and 500"},
        {"timeout 0",
         {.timeoutSeconds = 0},
         invalid,
         "timeoutSeconds must be greater than 0 and at most 600"},
        {"timeout -3",
         {.timeoutSeconds = -3},
         invalid,
         "timeoutSeconds must be greater than 0 and at most 600"},
        {"timeout 600.5",
         {.timeoutSeconds = 600.5},
         invalid,
         "timeoutSeconds must be greater than 0 and at most 600"},
        {"width 15", {.maxWidth = 15}, invalid, "maxWidth must be at least 16"},
        {"quality after the limits", {.quality = 1.5}, invalid, "quality must be between 0 and 1"},
        {"window without id", {.target = Kind::window}, invalid, "target window needs id"},
        {"region without rect", {.target = Kind::region}, invalid, "target region needs rect"},
        {"region of width 0",
         {.target = Kind::region, .rect = ScreenRect{0, 0, 0, 10}},
         invalid,
         "rect must have a positive, finite size"},
        {"region of negative height",
         {.target = Kind::region, .rect = ScreenRect{0, 0, 10, -4}},
         invalid,
         "rect must have a positive, finite size"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::expectVornError([&] { c.params.resolvedTarget(); }, c.code, c.message);
    }
}

TEST(CaptureScrollingParamsTest, ResolvesTargetsAndDerivesItsLimits) {
    const Params display{};
    EXPECT_EQ(display.resolvedTarget(), std::nullopt);
    EXPECT_EQ(display.effectiveMaxLength(), 30000);
    EXPECT_EQ(display.effectiveTimeoutSeconds(), 120);
    const Params bounds{.maxHeight = 256, .maxSteps = 500, .timeoutSeconds = 600, .maxWidth = 16};
    EXPECT_NO_THROW(bounds.resolvedTarget());
    EXPECT_EQ(bounds.effectiveMaxLength(), 256);
    EXPECT_NO_THROW(
        (Params{.maxHeight = 5000, .maxSteps = 1, .timeoutSeconds = 0.5, .maxLength = 5000}
             .resolvedTarget()));
    EXPECT_EQ((Params{.maxHeight = 30000, .maxLength = 30000}.effectiveMaxLength()), 30000);
    EXPECT_EQ((Params{.target = Kind::device, .id = 3}.resolvedTarget()),
              CaptureTarget::device("only"));
    EXPECT_EQ((Params{.target = Kind::window, .id = 42, .rect = ScreenRect{}}.resolvedTarget()),
              CaptureTarget::window(42));
    EXPECT_TRUE((Params{.target = Kind::region}.snapsRegion()));
    EXPECT_FALSE((Params{.target = Kind::region, .snapToScrollArea = false}.snapsRegion()));
    EXPECT_FALSE((Params{.target = Kind::window, .snapToScrollArea = true}.snapsRegion()));
}

TEST(CaptureScrollingParamsTest, DecodesExactNamesAndWritesOnlyPresentKeys) {
    EXPECT_EQ(WireCoding::encode(Params{.target = Kind::window, .id = 42}),
              R"({"id":42,"target":"window"})");
    EXPECT_EQ(WireCoding::decode<Params>(R"({"target":"display","axis":null})"), Params{});
    EXPECT_EQ(
        WireCoding::decode<Params>(R"({"target":"display","mode":"auto","axis":"auto"})").mode,
        CaptureScrollingMode::automatic);
    for (const char* json :
         {R"({})", R"({"target":"display","axis":"Vertical"})",
          R"({"target":"display","mode":"Auto"})", R"({"target":"window","id":-1})"}) {
        SCOPED_TRACE(json);
        test::expectVornError([&] { WireCoding::decode<Params>(json); },
                              VornError::Code::invalidArgument);
    }
}

TEST(ScrollingStitchSummaryTest, ReadsAMissingPartialAsFalseAndNeedsItsWarnings) {
    const char* json = R"({"mode":"auto","fellBackToManual":true,"stopReason":"something_new",
        "frames":1,"acceptedFrames":1,"steps":0,"headerRows":0,"footerRows":0,"truncated":false,
        "warnings":[],"partial":null})";
    const auto summary = WireCoding::decode<ScrollingStitchSummary>(json);
    EXPECT_FALSE(summary.partial);
    EXPECT_EQ(summary.stopReason, "something_new");
    const auto written = WireCoding::encode(summary);
    EXPECT_NE(written.find(R"("partial":false)"), std::string::npos);
    EXPECT_NE(written.find(R"("warnings":[])"), std::string::npos);
    EXPECT_EQ(written.find("minimumConfidence"), std::string::npos);
    auto tree = parseJSONText(written);
    tree.erase("warnings");
    test::expectVornError(
        [&] { WireCoding::decode<ScrollingStitchSummary>(WireCoding::encodeJSON(tree)); },
        VornError::Code::invalidArgument);
    tree = parseJSONText(written);
    tree["mode"] = "Auto";
    test::expectVornError(
        [&] { WireCoding::decode<ScrollingStitchSummary>(WireCoding::encodeJSON(tree)); },
        VornError::Code::invalidArgument);
    const CaptureScrollingResult result{.image = samples::minimalImage(), .stitch = summary};
    EXPECT_EQ(auditOutputPath(result), result.image.path);
}

} // namespace
} // namespace vorn
