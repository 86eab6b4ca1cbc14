#include "VornRender/ImageCombiner.hpp"

#include "Support/ImageCompare.hpp"
#include "VornCore/VornError.hpp"
#include "VornRender/RenderFixtures.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using test::testPicture;

CombineLayout labelled(CombineLayout::Background background) {
    CombineLayout::Parameters p;
    p.background = std::move(background);
    p.showsLabels = true;
    return CombineLayout(p);
}

std::vector<ImageCombiner::Input> pair(std::optional<std::string> first,
                                       std::optional<std::string> second) {
    return {{testPicture(120, 80), 1, std::move(first)},
            {testPicture(120, 80), 1, std::move(second)}};
}

// The darkest and brightest opaque-ish pixels in a band.
std::pair<int, int> extremes(const platform::Image& image, const PixelRect& band) {
    int darkest = 255, brightest = 0;
    for (int y = int(band.y); y < int(band.y + band.height); ++y)
        for (int x = int(band.x); x < int(band.x + band.width); ++x) {
            const auto p = platform::pixelAt(image, x, y);
            darkest = std::min(darkest, int(p.r));
            brightest = std::max(brightest, int(p.r));
        }
    return {darkest, brightest};
}

TEST(ImageCombinerTest, BlankLabelsArePlannedAsNoLabel) {
    const CombineLayout layout = labelled(CombineLayout::Background::white());
    EXPECT_EQ(ImageCombiner::plan(pair(" \n\t", std::nullopt), layout),
              ImageCombiner::plan(pair(std::nullopt, std::nullopt), layout));
    const CombinePlan withLabel = ImageCombiner::plan(pair("Before", std::nullopt), layout);
    EXPECT_TRUE(withLabel.panes[0].labelRect);
}

TEST(ImageCombinerTest, PlanErrorsPassThrough) {
    const std::vector<ImageCombiner::Input> one{{testPicture(10, 10), 1, std::nullopt}};
    EXPECT_THROW(ImageCombiner::combine(one, CombineLayout()), VornError);
}

TEST(ImageCombinerTest, CaptionColoursFollowTheBackground) {
    struct Case {
        CombineLayout::Background background;
        bool darkText;
    };
    for (const Case& c : {Case{CombineLayout::Background::white(), true},
                          Case{CombineLayout::Background::color({20, 20, 30, 255}), false},
                          Case{CombineLayout::Background::wallpaper("cloud"), true},
                          Case{CombineLayout::Background::wallpaper("midnight"), false}}) {
        SCOPED_TRACE(c.background.stringValue());
        const auto out = ImageCombiner::combine(pair("Before", "After"), labelled(c.background));
        ASSERT_TRUE(out.plan.panes[0].labelRect);
        const auto [darkest, brightest] = extremes(out.image, *out.plan.panes[0].labelRect);
        if (c.darkText)
            EXPECT_LT(darkest, 80);
        else
            EXPECT_GT(brightest, 200);
    }
}

TEST(ImageCombinerTest, TransparentBackgroundStaysClearAndCaptionsSitOnPills) {
    const auto out = ImageCombiner::combine(pair("Before", "After"),
                                            labelled(CombineLayout::Background::transparent()));
    EXPECT_EQ(platform::pixelAt(out.image, 0, 0).a, 0);
    EXPECT_EQ(platform::pixelAt(out.image, out.image.width() - 1, out.image.height() - 1).a, 0);
    const PixelRect band = *out.plan.panes[0].labelRect;
    const auto centre =
        platform::pixelAt(out.image, int(band.x + band.width / 2), int(band.y + band.height / 2));
    EXPECT_GT(centre.a, 150);
    const auto [darkest, brightest] = extremes(out.image, band);
    EXPECT_GT(brightest, 200);
    EXPECT_LT(darkest, 40);
    test::expectMatchesGolden(out.image, "render/combine-transparent", 24, 80);
}

TEST(ImageCombinerTest, LongCaptionsLoseAnEighthAtATimeAndEndInAnEllipsis) {
    const std::string longText = "A remarkably long caption for a narrow band";
    const std::string fitted = ImageCombiner::fittedCaption(longText, 80, 1);
    ASSERT_LT(fitted.size(), longText.size());
    EXPECT_EQ(fitted.substr(fitted.size() - 3), "…");
    EXPECT_EQ(longText.rfind(fitted.substr(0, fitted.size() - 3), 0), 0u);
    EXPECT_EQ(ImageCombiner::fittedCaption("Short", 500, 1), "Short");
    EXPECT_EQ(ImageCombiner::fittedCaption("W", 1, 1), "W");
    EXPECT_EQ(ImageCombiner::fittedCaption("Wide words", 1, 1), "W…");
}

} // namespace
} // namespace vorn
