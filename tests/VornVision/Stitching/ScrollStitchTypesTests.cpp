#include "VornVision/Stitching/ScrollStitchTypes.hpp"

#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/VornError.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>

namespace vorn {
namespace {

using Code = ScrollStitchWarning::Code;
using Outcome = ScrollFrameOutcome;

std::string refusal(const ScrollStitchOptions& options) {
    try {
        options.validate();
    } catch (const VornError& error) {
        EXPECT_EQ(error.code(), VornError::Code::invalidArgument);
        return error.message();
    }
    return "valid";
}

TEST(ScrollStitchTypesTest, OptionsOutOfRangeNameTheFirstBadField) {
    const struct {
        std::function<void(ScrollStitchOptions&)> change;
        std::string message;
    } cases[] = {
        {[](auto&) {}, "valid"},
        {[](auto& o) { o.maxStickyFraction = 0.45; }, "valid"},
        {[](auto& o) { o.maxStickyFraction = 0; }, "valid"},
        {[](auto& o) { o.minimumConfidence = 1; }, "valid"},
        {[](auto& o) { o.maxStickyFraction = 0.4500001; },
         "maxStickyFraction must be between 0 and 0.45"},
        {[](auto& o) { o.maxStickyFraction = std::nan(""); },
         "maxStickyFraction must be between 0 and 0.45"},
        {[](auto& o) { o.minimumConfidence = -0.1; }, "minimumConfidence must be between 0 and 1"},
        {[](auto& o) { o.minimumConfidence = std::nan(""); },
         "minimumConfidence must be between 0 and 1"},
        {[](auto& o) { o.minimumOverlapRows = 0; }, "minimumOverlapRows must be at least 1"},
        {[](auto& o) { o.maxOutputHeight = 0, o.minimumOverlapRows = 0; },
         "maxOutputHeight must be at least 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        ScrollStitchOptions options;
        c.change(options);
        EXPECT_EQ(refusal(options), c.message);
    }
}

TEST(ScrollStitchTypesTest, OutcomesKnowWhetherTheyAddedRows) {
    EXPECT_TRUE(Outcome::first().addedRows());
    EXPECT_TRUE(Outcome::appended(40, 0.9).addedRows());
    EXPECT_FALSE(Outcome::reachedHeightLimit(0).addedRows());
    EXPECT_TRUE(Outcome::reachedHeightLimit(12).addedRows());
    EXPECT_FALSE(Outcome::scrolledBackwards(30).addedRows());
    EXPECT_FALSE(Outcome::rejected("bad").addedRows());

    EXPECT_EQ(Outcome::appended(40, 0.9), Outcome::appended(40, 0.9));
    EXPECT_NE(Outcome::appended(40, 0.9), Outcome::appended(40, 0.8));
    EXPECT_EQ(Outcome::rejected("bad"), Outcome::rejected("bad"));
    EXPECT_NE(Outcome::rejected("bad"), Outcome::rejected("worse"));
    EXPECT_EQ(Outcome::reachedHeightLimit(3).textCode(), "height_limit");
    EXPECT_EQ(Outcome::noMovement().textCode(), "no_movement");
}

TEST(ScrollStitchTypesTest, LowestSeamConfidence) {
    ScrollStitchReport report;
    EXPECT_EQ(report.minimumConfidence(), std::nullopt);
    for (const double confidence : {0.9, 0.4, 0.4})
        report.seams.push_back({.confidence = confidence});
    EXPECT_EQ(report.minimumConfidence(), 0.4);
}

TEST(ScrollStitchTypesTest, AbsentOptionalsAreLeftOutOfTheJSON) {
    const ScrollStitchReport report{
        .frameCount = 3,
        .acceptedFrameCount = 2,
        .frameSize = {800, 600},
        .outputSize = {800, 900},
        .headerRows = 40,
        .footerRows = 0,
        .seams = {{1, 300, 300, 600, 0.95, ScrollAlignmentMethod::rowSignature}},
        .warnings = {{Code::noMovement, std::nullopt, "The page did not move."}},
    };
    const auto json = report.toJSON();
    EXPECT_FALSE(json.contains("leadingStaticColumns"));
    EXPECT_FALSE(json.contains("trailingStaticColumns"));
    EXPECT_FALSE(json.contains("trimmedTrailingRows"));
    EXPECT_EQ(json["seams"][0]["method"], "row_signature");
    EXPECT_EQ(json["warnings"][0], (nlohmann::ordered_json{{"code", "no_movement"},
                                                           {"message", "The page did not move."}}));
    EXPECT_EQ(decodeJSON<ScrollStitchReport>(json), report);

    auto full = report;
    full.leadingStaticColumns = 0;
    full.trailingStaticColumns = 12;
    full.trimmedTrailingRows = 5;
    EXPECT_EQ(full.toJSON()["trailingStaticColumns"], 12);
    EXPECT_EQ(decodeJSON<ScrollStitchReport>(full.toJSON()), full);

    const ScrollFrameDiagnostics diagnostics{
        .frameIndex = 4, .outcome = "appended", .bestScore = 0.8};
    EXPECT_EQ(
        diagnostics.toJSON(),
        (nlohmann::ordered_json{{"frameIndex", 4}, {"outcome", "appended"}, {"bestScore", 0.8}}));
    EXPECT_EQ(decodeJSON<ScrollFrameDiagnostics>(diagnostics.toJSON()), diagnostics);
    EXPECT_EQ(decodeJSON<ScrollStitchOptions>(ScrollStitchOptions{}.toJSON()),
              ScrollStitchOptions{});
}

TEST(ScrollStitchTypesTest, MethodsAreStrictAndCodesAreOpen) {
    auto seam = ScrollSeam{}.toJSON();
    seam["method"] = "Vision";
    EXPECT_THROW(decodeJSON<ScrollSeam>(seam), VornError);
    seam["method"] = "expected_offset";
    EXPECT_EQ(decodeJSON<ScrollSeam>(seam).method, ScrollAlignmentMethod::expectedOffset);
    EXPECT_EQ(scrollAlignmentMethodFromRawValue("strips"), ScrollAlignmentMethod::strips);
    EXPECT_EQ(scrollAlignmentMethodFromRawValue("Strips"), std::nullopt);

    const auto warning = decodeJSON<ScrollStitchWarning>(
        nlohmann::ordered_json{{"code", "cursor_blinking"}, {"frameIndex", 2}, {"message", "m"}});
    EXPECT_EQ(warning.code, Code{"cursor_blinking"});
    EXPECT_EQ(warning.frameIndex, 2);
    EXPECT_EQ(Code::heightLimit, Code{"height_limit"});
}

} // namespace
} // namespace vorn
