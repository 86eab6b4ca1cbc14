#include "VornVision/Text/TesseractEngine.hpp"

#include "VornVision/Text/RenderedText.hpp"

#include <gtest/gtest.h>

namespace vorn::TesseractEngine {
namespace {

using platform::Color;
using testing::Band;

// The rows a band of renderBands covers, top and bottom.
std::pair<double, double> bandRows(const std::vector<Band>& bands, std::size_t index) {
    double top = 0;
    for (std::size_t i = 0; i < index; ++i)
        top += 48 + bands[i].lines.size() * bands[i].fontSize * 1.6;
    return {top, top + 48 + bands[index].lines.size() * bands[index].fontSize * 1.6};
}

TEST(TesseractEngineTest, FindsEachDarkBackgroundAndNoDarkInk) {
    const Color paper = Color::grey(1), ink = Color::grey(0.05), night = Color::grey(0.15);
    const std::vector<std::string> text{"Heavy heading text", "Body text below it"};
    struct Case {
        const char* name;
        std::vector<Band> bands;
        std::vector<std::pair<std::size_t, std::size_t>> darkRuns; // first and last band of each
    };
    const Case cases[] = {
        {"large dark ink on paper", {{paper, ink, 40, text}, {paper, ink, 14, text}}, {}},
        {"one dark bar",
         {{paper, ink, 14, text}, {night, paper, 14, {"Bar"}}, {paper, ink, 14, text}},
         {{1, 1}}},
        {"two dark bars apart",
         {{night, paper, 14, text}, {paper, ink, 14, text}, {night, paper, 14, text}},
         {{0, 0}, {2, 2}}},
        {"all dark", {{night, paper, 14, text}, {night, paper, 20, text}}, {{0, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = testing::renderBands(500, c.bands);
        const auto regions = darkRegions(image);
        ASSERT_EQ(regions.size(), c.darkRuns.size());
        for (std::size_t i = 0; i < regions.size(); ++i) {
            // Touching dark bands make one region.
            const double top = bandRows(c.bands, c.darkRuns[i].first).first;
            const double bottom =
                std::min<double>(bandRows(c.bands, c.darkRuns[i].second).second, image.height());
            EXPECT_EQ(regions[i].x, 0);
            EXPECT_EQ(regions[i].width, 500);
            EXPECT_LE(regions[i].y, top);
            EXPECT_GE(regions[i].maxY(), bottom);
            // Widened by at most one cell beyond the background.
            EXPECT_GE(regions[i].y, top - 32);
            EXPECT_LE(regions[i].maxY(), bottom + 32);
        }
    }
}

} // namespace
} // namespace vorn::TesseractEngine
