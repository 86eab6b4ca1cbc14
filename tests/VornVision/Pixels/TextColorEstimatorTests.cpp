#include "VornVision/Pixels/TextColorEstimator.hpp"

#include "VornCore/JSON/JSONReader.hpp"
#include "VornVision/Pixels/PixelRegion.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vorn {
namespace {

using Confidence = TextColorEstimate::Confidence;

constexpr platform::RGBA8 paper{255, 255, 255, 255};
constexpr platform::RGBA8 ink{20, 30, 120, 255};

struct ColourRun {
    platform::RGBA8 colour;
    int count;
};

// Runs of colours written row by row from the top.
platform::Image page(int width, int height, const std::vector<ColourRun>& runs) {
    platform::Image image(width, height, platform::PixelFormat::argb32Premultiplied);
    int i = 0;
    for (const ColourRun& run : runs)
        for (int k = 0; k < run.count; ++k, ++i)
            platform::setPixel(image, i % width, i / width, run.colour);
    return image;
}

TEST(TextColorEstimatorTest, FindsTextAndBackgroundColours) {
    const auto estimate =
        TextColorEstimator::estimate(page(20, 10, {{ink, 40}, {paper, 160}}), {0, 0, 20, 10});
    ASSERT_TRUE(estimate);
    EXPECT_EQ(estimate->background, SRGBColor::white);
    EXPECT_NEAR(estimate->foreground.red, 20 / 255.0, 0.002);
    EXPECT_NEAR(estimate->foreground.blue, 120 / 255.0, 0.002);
    EXPECT_EQ(estimate->confidence, Confidence::high);
    EXPECT_DOUBLE_EQ(estimate->backgroundShare, 0.8);
    EXPECT_GT(estimate->ratio(), 10);
    EXPECT_GT(estimate->apcaLc(), 80);
}

TEST(TextColorEstimatorTest, ConfidenceFollowsTextSizeAndBackgroundShare) {
    const auto grey = [](std::uint8_t v) { return platform::RGBA8{v, v, v, 255}; };
    const struct {
        const char* name;
        int width, height;
        std::vector<ColourRun> runs;
        std::optional<Confidence> confidence;
    } cases[] = {
        {"12 text pixels, share 0.52", 5, 5, {{ink, 12}, {paper, 13}}, Confidence::high},
        // Near-white pixels dilute the background's share without standing out as text.
        {"11 text pixels, share 0.46",
         13,
         2,
         {{ink, 11}, {paper, 12}, {grey(245), 3}},
         Confidence::medium},
        // Four greys, each in its own bucket, leave the white background a share of 0.2.
        {"share 0.2",
         5,
         5,
         {{paper, 5}, {grey(0), 4}, {grey(80), 4}, {grey(112), 4}, {grey(144), 4}, {grey(176), 4}},
         Confidence::low},
        {"three candidates", 13, 2, {{ink, 3}, {paper, 23}}, std::nullopt},
        {"too narrow", 1, 10, {{ink, 5}, {paper, 5}}, std::nullopt},
        {"flat", 5, 5, {{paper, 25}}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto estimate =
            TextColorEstimator::estimate(page(c.width, c.height, c.runs), {0, 0, 100, 100});
        ASSERT_EQ(estimate.has_value(), c.confidence.has_value());
        if (estimate) {
            EXPECT_EQ(estimate->confidence, *c.confidence);
        }
    }
}

TEST(TextColorEstimatorTest, ConfidenceIsOrderedAndWrittenAsItsRawString) {
    EXPECT_LT(Confidence::low, Confidence::medium);
    EXPECT_LT(Confidence::medium, Confidence::high);
    for (const auto& [confidence, raw] : {std::pair{Confidence::low, "low"},
                                          {Confidence::medium, "medium"},
                                          {Confidence::high, "high"}}) {
        const nlohmann::ordered_json json = JSONEncoding<Confidence>::toJSON(confidence);
        EXPECT_EQ(json, raw);
        EXPECT_EQ(JSONDecoding<Confidence>::fromJSON(JSONReader(json)), confidence);
    }
}

TEST(TextColorEstimatorTest, FarthestPixelIsTheFirstOfTheMostDistant) {
    auto image = page(3, 1, {{paper, 3}});
    platform::setPixel(image, 1, 0, {0, 0, 0, 255});
    platform::setPixel(image, 2, 0, {0, 0, 0, 255});
    const auto region = PixelRegion::make(image, {0, 0, 3, 1});
    EXPECT_EQ(TextColorEstimator::farthest(SRGBColor::white, *region), SRGBColor::black);
    EXPECT_EQ(TextColorEstimator::farthest(SRGBColor::black, *region), SRGBColor::white);
}

} // namespace
} // namespace vorn
