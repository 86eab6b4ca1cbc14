#include "VornRender/RedactionBurn.hpp"

#include "RenderFixtures.hpp"
#include "VornDocument/Markup/TextWordProviding.hpp"
#include "VornRender/DocumentRenderer.hpp"
#include "VornRender/RenderSession.hpp"

#include "VornCore/VornError.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace vorn {
namespace {

ItemRedact redactAt(PixelRect rect, double rotation = 0, bool textOnly = false) {
    ItemRedact redact{Region::rect(rect.x, rect.y, rect.width, rect.height)};
    redact.rotation = rotation;
    redact.textOnly = textOnly;
    return redact;
}

TEST(RedactionBurnTest, RunsOfUnturnedAndTurnedRedactions) {
    const PixelRect rect{10.2, 10.7, 5, 5};
    const struct {
        double rotation;
        std::vector<PixelRect> runs;
    } cases[] = {
        {0, {{10, 10, 6, 6}}},
        {360, {{10, 10, 6, 6}}},
        {NAN, {{10, 10, 6, 6}}},
        {90, {{10, 10, 6, 6}}},
        {30,
         {{11, 9, 2, 1},
          {10, 10, 6, 2},
          {9, 12, 8, 1},
          {9, 13, 7, 2},
          {10, 15, 6, 1},
          {12, 16, 2, 1}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RedactionBurn::runs(redactAt(rect, c.rotation), nullptr, 4), c.runs)
            << c.rotation;
}

TEST(RedactionBurnTest, UnplaceableRedactionsGiveNothing) {
    EXPECT_FALSE(RedactionBurn::runs(redactAt({10, 10, 0, 5}), nullptr, 4));
    EXPECT_FALSE(RedactionBurn::runs(redactAt({NAN, 10, 5, 5}), nullptr, 4));
    ItemRedact anchored{Region::anchored(VornAnchor::ocr("Total"))};
    EXPECT_FALSE(RedactionBurn::runs(anchored, nullptr, 4));
}

struct Words : AnchorResolving, TextWordProviding {
    std::vector<TextWordBox> boxes;
    PixelRect frame(const VornAnchor&) const override {
        throw VornError::invalidArgument("no anchors");
    }
    std::optional<std::vector<TextWordBox>> textWordBoxes() const override { return boxes; }
};

TEST(RedactionBurnTest, TextOnlyRedactionsCoverTheBandsOfTouchedWords) {
    Words words;
    words.boxes = {TextWordBox{PixelRect{20, 20, 30, 10}, 0},
                   TextWordBox{PixelRect{52, 20, 20, 10}, 0}};
    // Turned or not, the bands are axis-aligned.
    for (const double rotation : {0.0, 30.0})
        EXPECT_EQ(RedactionBurn::runs(redactAt({15, 15, 70, 20}, rotation, true), &words, 4),
                  (std::vector<PixelRect>{{16, 16, 60, 18}}));
    // Without words the whole area is covered.
    EXPECT_EQ(RedactionBurn::runs(redactAt({15, 15, 70, 20}, 0, true), nullptr, 4),
              (std::vector<PixelRect>{{15, 15, 70, 20}}));
}

TEST(RedactionBurnTest, NothingOfTheCoveredPixelsSurvivesTheRender) {
    // Solid, blurred and pixelated items around and over the redaction all sample the picture.
    // Two pictures that differ only under the redaction must render identically, and no
    // covered pixel may show the picture's own value.
    const platform::Image picture = test::testPicture(80, 60);
    platform::Image other = picture;
    const PixelRect hidden{20, 10, 30, 25};
    for (int y = int(hidden.y); y < int(hidden.maxY()); ++y)
        for (int x = int(hidden.x); x < int(hidden.maxX()); ++x)
            platform::setPixel(other, x, y, {std::uint8_t(x * 7), 255, std::uint8_t(y * 5), 255});
    Item redact("r", redactAt(hidden, 0));
    redact.kind.as<ItemRedact>()->color = RGBAColor(0, 0, 0, 60); // burned opaque all the same
    const Document document =
        test::documentOf(80, 60,
                         {redact, Item("b", ItemBlur{Region::rect(10, 5, 30, 40)}),
                          Item("p", ItemPixelate{Region::rect(35, 20, 40, 30)})});
    const RenderResult first =
        DocumentRenderer::render(document, picture, nullptr, RenderOptions::editor());
    const RenderResult second =
        DocumentRenderer::render(document, other, nullptr, RenderOptions::editor());
    ASSERT_TRUE(RenderWarning::unappliedRedactions(first.warnings).empty());
    EXPECT_TRUE(first.image.samePixels(second.image));
    int copies = 0;
    for (int y = int(hidden.y); y < int(hidden.maxY()); ++y)
        for (int x = int(hidden.x); x < int(hidden.maxX()); ++x)
            copies += platform::pixelAt(first.image, x, y) == platform::pixelAt(picture, x, y);
    EXPECT_EQ(copies, 0);
    EXPECT_EQ(platform::pixelAt(first.image, 45, 12), (platform::RGBA8{0, 0, 0, 255}));
}

} // namespace
} // namespace vorn

namespace vorn {
namespace {

TEST(PixelCoverageTest, TurnedRectanglesCoverWholePixelRows) {
    const struct {
        PixelRect rect;
        double degrees;
        std::vector<PixelRect> runs, obscuring;
    } cases[] = {
        {{0, 0, 0, 5}, 30, {}, {}},
        {{NAN, 0, 5, 5}, 30, {}, {}},
        {{0.5, 0.5, 2, 2}, 0, {{0, 0, 3, 3}}, {{0, 0, 3, 3}}},
        {{0.5, 0.5, 2, 2}, 180, {{0, 0, 3, 3}}, {{0, 0, 3, 3}}},
        {{10, 10, 20, 20}, 90, {{10, 10, 20, 20}}, {{10, 10, 20, 20}}},
        {{0, 0, 4, 2}, 90, {{1, -1, 2, 4}}, {{1, -1, 2, 1}, {0, 0, 4, 2}, {1, 2, 2, 1}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PixelCoverage::runs(c.rect, c.degrees), c.runs) << c.degrees;
        EXPECT_EQ(PixelCoverage::obscuringRuns(c.rect, c.degrees), c.obscuring) << c.degrees;
    }
}

} // namespace
} // namespace vorn
