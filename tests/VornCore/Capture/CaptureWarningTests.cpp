#include "VornCore/Capture/CaptureWarning.hpp"

#include "Support/ValueSemantics.hpp"
#include "VornCore/DecodeFailure.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace vorn {
namespace {

TEST(CaptureWarningTest, WindowOccludedKeepsTheCoverageAsGiven) {
    const auto withCoverage = CaptureWarning::windowOccluded(1);
    EXPECT_EQ(withCoverage.code, "window_occluded");
    EXPECT_EQ(withCoverage.message, "Window appears occluded; content may be stale. Bring it to "
                                    "the front and capture again.");
    EXPECT_EQ(withCoverage.coverage, 1.0);
    EXPECT_EQ(withCoverage.toJSON().at("coverage"), 1);

    const auto offScreen = CaptureWarning::windowOccluded();
    EXPECT_FALSE(offScreen.coverage.has_value());
    EXPECT_FALSE(offScreen.toJSON().contains("coverage"));
}

TEST(CaptureWarningTest, PartlyCoveredGivesAClampedRoundedPercentageAndKeepsTheCoverage) {
    const std::pair<double, const char*> cases[] = {
        {0.42, "42"},
        {0.3, "30"},
        {0.333, "33"},
        {0.675, "68"},
        {0.125, "13"},
        {0.005, "1"},
        {0.995, "100"},
        {1.7, "100"},
        {-0.2, "0"},
        {0.0, "0"},
        {std::numeric_limits<double>::quiet_NaN(), "0"},
    };
    for (const auto& [coverage, percent] : cases) {
        SCOPED_TRACE(coverage);
        const auto warning = CaptureWarning::windowPartlyCovered(coverage);
        EXPECT_EQ(warning.code, "window_partly_covered");
        EXPECT_EQ(warning.message, std::string("Window is ") + percent +
                                       "% covered by other windows; covered parts may be stale. "
                                       "Bring it to the front and capture again.");
        ASSERT_TRUE(warning.coverage.has_value());
        if (!std::isnan(coverage)) {
            EXPECT_EQ(*warning.coverage, coverage);
        }
    }
}

TEST(CaptureWarningTest, ArticleReadFromScreenNamesTheProductAndHasNoCoverage) {
    const auto warning = CaptureWarning::articleReadFromScreen();
    EXPECT_EQ(warning.code, "not_trusted");
    EXPECT_EQ(
        warning.message,
        "Accessibility is off for Kivvo Studio, so the article was read from the screen "
        "(OCR) only. With it on, Radud Uriv can read many pages straight from the app, with "
        "cleaner text, picture links and the byline. Ask the user to turn it on in Settings > "
        "Accessibility (the desktop's toolkit-accessibility setting); don't retry until "
        "they have.");
    EXPECT_FALSE(warning.coverage.has_value());
    EXPECT_EQ(warning, CaptureWarning::articleReadFromScreen());
    EXPECT_NE(CaptureWarning::articleReadFromScreen("Kivvo Studio Dev")
                  .message.find("off for Kivvo Studio Dev, so"),
              std::string::npos);
}

TEST(CaptureWarningTest, RoundTripsThroughJSON) {
    const CaptureWarning warnings[] = {
        CaptureWarning::windowPartlyCovered(0.42),
        CaptureWarning::windowOccluded(),
        CaptureWarning::articleReadFromScreen(),
        {"custom_code", "Something odd.", -0.25},
    };
    for (const auto& warning : warnings) {
        SCOPED_TRACE(warning.code);
        EXPECT_EQ(roundTrip(warning), warning);
    }
    EXPECT_EQ(CaptureWarning::windowPartlyCovered(0.42).toJSON(),
              nlohmann::ordered_json::parse(
                  R"({"code":"window_partly_covered","message":"Window is 42% )"
                  R"(covered by other windows; covered parts may be stale. )"
                  R"(Bring it to the front and capture again.","coverage":0.42})"));
}

TEST(CaptureWarningTest, NullCoverageReadsAsAbsentAndUnknownKeysAreIgnored) {
    const auto read =
        decodeJSONText<CaptureWarning>(R"({"code":"c","message":"m","coverage":null,"x":1})");
    EXPECT_EQ(read, (CaptureWarning{"c", "m", std::nullopt}));
}

TEST(CaptureWarningTest, RejectsBadInputNamingThePath) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"message":"m"})", "$.code is missing"},
        {R"({"code":null,"message":"m"})", "$.code must not be null"},
        {R"({"code":3,"message":"m"})", "$.code must be a string"},
        {R"({"code":"c"})", "$.message is missing"},
        {R"({"code":"c","message":["m"]})", "$.message must be a string"},
        {R"({"code":"c","message":"m","coverage":"0.5"})", "$.coverage must be a number"},
        {R"([])", "$ must be an object"},
    };
    for (const auto& [json, message] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(decodeFailure<CaptureWarning>(json), message);
    }
}

TEST(CaptureWarningTest, WritingRefusesANonFiniteCoverage) {
    const CaptureWarning warning{"c", "m", std::numeric_limits<double>::infinity()};
    EXPECT_THROW(warning.toJSON(), VornError);
}

struct CaptureWarningSamples {
    using Value = CaptureWarning;
    static std::vector<CaptureWarning> distinct() {
        return {{"c", "m", 0.5}, {"d", "m", 0.5}, {"c", "n", 0.5}, {"c", "m", std::nullopt}};
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(CaptureWarning, ValueSemanticsTest, CaptureWarningSamples);

} // namespace
} // namespace vorn
