#include "VornDocument/Markup/TextOnlyCoverage.hpp"

#include "FakeAnchorResolver.hpp"
#include "VornDocument/Document/Document.hpp"
#include "VornDocument/Markup/Item.hpp"
#include "VornDocument/Markup/TextWordProviding.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace vorn {
namespace {

using Kind = TextOnlyCoverage::Outcome::Kind;
using TextOnlyCoverage::Selection;

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

const PixelRect item{0, 0, 100, 100};

std::vector<PixelRect> bands(const std::vector<TextWordBox>& words, Selection selection,
                             double padding = 0, const PixelRect& rect = item) {
    const auto result = TextOnlyCoverage::outcome(rect, words, padding, selection);
    EXPECT_EQ(result.kind == Kind::bands, !result.bands.empty());
    return result.bands;
}

TEST(TextOnlyCoverageTest, FallsBackToTheWholeRectangleWithoutWordsOrBands) {
    const std::vector<TextWordBox> outside{{{200, 0, 10, 10}, 0}};
    EXPECT_EQ(TextOnlyCoverage::outcome(item, std::nullopt, 2, Selection::touching).kind,
              Kind::noRecognition);
    EXPECT_EQ(
        TextOnlyCoverage::outcome(item, std::vector<TextWordBox>{}, 2, Selection::touching).kind,
        Kind::noText);
    EXPECT_EQ(TextOnlyCoverage::outcome(item, outside, 2, Selection::touching).kind, Kind::noText);
    const std::vector<TextWordBox> inside{{{10, 10, 10, 10}, 0}};
    for (const PixelRect rect : {PixelRect{0, 0, 0, 100}, PixelRect{notANumber, 0, 100, 100},
                                 PixelRect{0, 0, infinity, 100}, PixelRect{0, 0, 100, notANumber}})
        EXPECT_EQ(TextOnlyCoverage::outcome(rect, inside, 2, Selection::touching).kind,
                  Kind::noText);
}

TEST(TextOnlyCoverageTest, HalfInsideCountsForEveryKindAQuarterOnlyForTouching) {
    const std::vector<TextWordBox> half{{{90, 10, 20, 10}, 0}};
    const std::vector<TextWordBox> quarter{{{95, 10, 20, 10}, 0}};
    const std::vector<TextWordBox> edgeOnly{{{100, 10, 20, 10}, 0}};
    EXPECT_EQ(bands(half, Selection::mostlyInside), (std::vector<PixelRect>{{90, 10, 20, 10}}));
    EXPECT_EQ(bands(half, Selection::touching), (std::vector<PixelRect>{{90, 10, 20, 10}}));
    EXPECT_TRUE(bands(quarter, Selection::mostlyInside).empty());
    EXPECT_EQ(bands(quarter, Selection::touching), (std::vector<PixelRect>{{95, 10, 20, 10}}));
    // Touching only along an edge has no area inside.
    EXPECT_TRUE(bands(edgeOnly, Selection::touching).empty());
}

TEST(TextOnlyCoverageTest, RunsOfCountingWordsBecomeOneBandPerLine) {
    const PixelRect narrow{0, 0, 100, 100};
    // In reading order; the third word is mostly outside the item.
    const std::vector<TextWordBox> split{
        {{60, 10, 20, 10}, 0}, {{0, 10, 20, 10}, 0}, {{90, 10, 40, 10}, 0},
        {{30, 10, 20, 10}, 0}, {{5, 40, 30, 10}, 1}, {{40, 40, 30, 10}, 1},
    };
    // Sorted by left edge, line 0 reads 0, 30, 60, 90: the word at 90 is a quarter inside.
    EXPECT_EQ(bands(split, Selection::mostlyInside, 0, narrow),
              (std::vector<PixelRect>{{0, 10, 80, 10}, {5, 40, 65, 10}}));

    const std::vector<TextWordBox> broken{
        {{0, 10, 20, 10}, 0}, {{90, 10, 40, 10}, 0}, {{120, 10, 10, 10}, 0}};
    const PixelRect wide{0, 0, 110, 100};
    // The middle word is 20 of 40 inside: it counts, so one band spans the line.
    EXPECT_EQ(bands(broken, Selection::mostlyInside, 0, wide),
              (std::vector<PixelRect>{{0, 10, 130, 10}}));
    const std::vector<TextWordBox> gapped{
        {{0, 10, 20, 10}, 0}, {{100, 10, 40, 10}, 0}, {{30, 10, 20, 10}, 0}, {{105, 10, 2, 10}, 0}};
    // 0 and 30 count, 100 is a quarter inside and ends the run, 105 counts again.
    EXPECT_EQ(bands(gapped, Selection::mostlyInside, 0, wide),
              (std::vector<PixelRect>{{0, 10, 50, 10}, {105, 10, 2, 10}}));
}

TEST(TextOnlyCoverageTest, KeepsLinesInOrderOfFirstAppearanceAndSkipsEmptyWords) {
    const std::vector<TextWordBox> words{{{0, 50, 10, 10}, 3},
                                         {{0, 10, 10, 10}, 1},
                                         {{20, 50, 10, 10}, 3},
                                         {{40, 50, 0, 10}, 3},
                                         {{50, 50, 10, notANumber}, 3}};
    EXPECT_EQ(bands(words, Selection::touching),
              (std::vector<PixelRect>{{0, 50, 30, 10}, {0, 10, 10, 10}}));
}

TEST(TextOnlyCoverageTest, GrowsBandsByAPositiveFinitePadding) {
    const std::vector<TextWordBox> word{{{10, 10, 20, 10}, 0}};
    EXPECT_EQ(bands(word, Selection::touching, 4), (std::vector<PixelRect>{{6, 6, 28, 18}}));
    for (const double padding : {0.0, -3.0, infinity, notANumber})
        EXPECT_EQ(bands(word, Selection::touching, padding),
                  (std::vector<PixelRect>{{10, 10, 20, 10}}));
}

TEST(TextOnlyCoverageTest, PaddingIsTwoPointsAtTheCanvasScale) {
    EXPECT_EQ(TextOnlyCoverage::padding(2), 4);
    EXPECT_EQ(TextOnlyCoverage::padding(1.5), 3);
    for (const double scale : {0.0, -2.0, infinity, notANumber})
        EXPECT_EQ(TextOnlyCoverage::padding(scale), 2);
}

TEST(TextOnlyCoverageTest, StandardisesTheRectangleAndTheWordFrames) {
    const std::vector<TextWordBox> flipped{{{30, 20, -20, -10}, 0}};
    EXPECT_EQ(bands(flipped, Selection::touching, 0, PixelRect{100, 100, -100, -100}),
              (std::vector<PixelRect>{{10, 10, 20, 10}}));
    // A word with a coordinate that is not finite is skipped and does not split a run.
    const std::vector<TextWordBox> words{
        {{0, 10, 10, 10}, 0}, {{notANumber, 10, 10, 10}, 0}, {{20, 10, 10, 10}, 0}};
    EXPECT_EQ(bands(words, Selection::touching), (std::vector<PixelRect>{{0, 10, 30, 10}}));
}

TEST(TextOnlyCoverageTest, MostlyInsideCountsExactlyHalf) {
    struct Case {
        PixelRect word;
        Selection selection;
        bool covered;
    };
    for (const Case c : {Case{{10, 95, 10, 10}, Selection::mostlyInside, true},
                         Case{{10, 95.1, 10, 10}, Selection::mostlyInside, false},
                         Case{{10, 99.9, 10, 10}, Selection::touching, true},
                         Case{{10, 100, 10, 10}, Selection::touching, false},
                         Case{{100, 10, 10, 10}, Selection::mostlyInside, false}}) {
        SCOPED_TRACE(testing::Message() << c.word.x << "," << c.word.y);
        EXPECT_EQ(!bands({{c.word, 0}}, c.selection).empty(), c.covered);
    }
}

TEST(TextOnlyCoverageTest, ObscuringKindsTakeTouchingWords) {
    for (const ItemKindName kind :
         {ItemKindName::blur, ItemKindName::pixelate, ItemKindName::redact})
        EXPECT_EQ(TextOnlyCoverage::selection(kind), Selection::touching);
    for (const ItemKindName kind : {ItemKindName::highlighter, ItemKindName::spotlight})
        EXPECT_EQ(TextOnlyCoverage::selection(kind), Selection::mostlyInside);
}

class WordResolver final : public AnchorResolving, public TextWordProviding {
public:
    std::optional<std::vector<TextWordBox>> words;
    PixelRect frame(const VornAnchor&) const override { return {0, 0, 50, 50}; }
    std::optional<std::vector<TextWordBox>> textWordBoxes() const override { return words; }
};

TEST(TextOnlyCoverageTest, CoverageOfADocumentItem) {
    Document document(DocumentCanvas{.width = 200, .height = 200, .scale = 2}, std::nullopt,
                      std::nullopt, {});
    EXPECT_EQ(TextOnlyCoverage::padding(document), 4);
    const PixelRect rect{0, 0, 100, 100};
    const Item redact("r", ItemRedact{rect, RGBAColors::black, std::nullopt, 0, true});
    const Item anchored("a", ItemRedact{Region::anchored(VornAnchor::ocr("Total")),
                                        RGBAColors::black, std::nullopt, 0, true});
    const std::vector<PixelPoint> path{{0, 0}, {1, 1}};

    // Not text-only, or not resolvable: no outcome at all.
    EXPECT_FALSE(
        TextOnlyCoverage::outcome(Item("h", ItemHighlighter{path, true}), document, nullptr));
    EXPECT_FALSE(TextOnlyCoverage::outcome(Item("x", ItemArrow(PixelPoint{0, 0}, PixelPoint{1, 1})),
                                           document, nullptr));
    EXPECT_FALSE(TextOnlyCoverage::outcome(anchored, document, nullptr));
    FakeAnchorResolver refusing;
    EXPECT_FALSE(TextOnlyCoverage::outcome(anchored, document, &refusing));

    // A resolver without words means no recognition.
    EXPECT_EQ(TextOnlyCoverage::outcome(redact, document, nullptr)->kind, Kind::noRecognition);
    EXPECT_EQ(TextOnlyCoverage::outcome(redact, document, &refusing)->kind, Kind::noRecognition);

    WordResolver resolver;
    resolver.words = std::vector<TextWordBox>{{{95, 10, 20, 10}, 0}};
    const auto touched = TextOnlyCoverage::outcome(redact, document, &resolver);
    ASSERT_TRUE(touched);
    EXPECT_EQ(touched->bands, (std::vector<PixelRect>{{91, 6, 28, 18}}));
    // A highlighter takes only words mostly inside; the anchored region resolves to 50 × 50.
    const Item highlighter("h", ItemHighlighter{Region::anchored(VornAnchor::ocr("Total")), true});
    resolver.words = std::vector<TextWordBox>{{{42, 10, 20, 10}, 0}, {{10, 10, 20, 10}, 0}};
    EXPECT_EQ(TextOnlyCoverage::outcome(highlighter, document, &resolver)->bands,
              (std::vector<PixelRect>{{6, 6, 28, 18}}));
}

} // namespace
} // namespace vorn
