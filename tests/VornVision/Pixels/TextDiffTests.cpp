#include "VornVision/Pixels/TextDiff.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using Line = TextDiffResult::Line;
using Change = TextDiffResult::Change;

RecognizedText line(std::string text, PixelRect box) {
    return {.string = std::move(text), .confidence = 1, .boundingBox = box, .words = {}};
}

TEST(TextDiffTest, NormalisationFoldsLookAlikesAndCollapsesWhiteSpace) {
    const struct {
        std::string text, normalized;
    } cases[] = {
        {"  Total\t  due \u00a0 now\n", "Total due now"},
        // Cyrillic о and Greek Α read as Latin; the en dash as a hyphen.
        {"T\u043Etal \u0391\u2013B", "Total A-B"},
        {"Case Kept", "Case Kept"},
        {" \u2003 ", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TextDiff::normalized(c.text), c.normalized);
    }
}

TEST(TextDiffTest, IdenticalAndNoisyTextsPairUnchanged) {
    const std::vector<RecognizedText> before{
        line("Invoice 42", {10, 10, 100, 20}), line("Total  due", {10, 40, 100, 20}),
        line("T\u043Etal", {10, 70, 100, 20}), line("caf\u00e9", {10, 100, 100, 20})};
    EXPECT_TRUE(TextDiff::compare(before, before).isEmpty());
    const std::vector<RecognizedText> after{
        line("Invoice 42", {12, 11, 100, 20}), line(" Total due", {10, 40, 100, 20}),
        line("Total", {10, 70, 100, 20}), line("cafe\u0301", {10, 100, 100, 20})};
    EXPECT_TRUE(TextDiff::compare(before, after).isEmpty());
}

TEST(TextDiffTest, ReportsChangesAdditionsAndRemovals) {
    const std::vector<RecognizedText> before{
        line("Total: 10.00", {10, 40, 100, 20}), line("Header", {10, 0, 100, 20}),
        line("Moved", {10, 100, 100, 20}), line("Case", {10, 200, 100, 20})};
    const std::vector<RecognizedText> after{
        line("Total: 12.50", {10, 40, 100, 20}), line("Header", {10, 0, 100, 20}),
        line("Moved", {10, 114, 100, 20}), line("case", {10, 200, 100, 20})};
    const auto result = TextDiff::compare(before, after);
    EXPECT_EQ(
        result.changed,
        (std::vector<Change>{{"Total: 10.00", "Total: 12.50", {10, 40, 100, 20}, {10, 40, 100, 20}},
                             {"Case", "case", {10, 200, 100, 20}, {10, 200, 100, 20}}}));
    // An overlap of 6 rows in 34 is below the pairing threshold.
    EXPECT_EQ(result.removed, (std::vector<Line>{{"Moved", {10, 100, 100, 20}}}));
    EXPECT_EQ(result.added, (std::vector<Line>{{"Moved", {10, 114, 100, 20}}}));
}

TEST(TextDiffTest, TheLargerOverlapWinsAContestedLine) {
    // Same text: IoU 0.6 beats 0.5.
    const auto exact = TextDiff::compare(
        {line("Same", {0, 0, 10, 10})}, {line("Same", {0, 0, 10, 5}), line("Same", {0, 0, 10, 6})});
    EXPECT_TRUE(exact.changed.empty());
    EXPECT_EQ(exact.added, (std::vector<Line>{{"Same", {0, 0, 10, 5}}}));

    // All texts differ: A–X 0.8, A–Y 0.43, B–X 0.63.
    const auto contested = TextDiff::compare({line("A", {0, 0, 10, 10}), line("B", {0, 0, 10, 5})},
                                             {line("X", {0, 0, 10, 8}), line("Y", {0, 4, 10, 10})});
    EXPECT_EQ(contested.changed, (std::vector<Change>{{"A", "X", {0, 0, 10, 8}, {0, 0, 10, 10}}}));
    EXPECT_EQ(contested.removed, (std::vector<Line>{{"B", {0, 0, 10, 5}}}));
    EXPECT_EQ(contested.added, (std::vector<Line>{{"Y", {0, 4, 10, 10}}}));
}

TEST(TextDiffTest, AnOverlapOfExactlyThePairingThresholdPairs) {
    // Intersection 3, union 10.
    const auto result =
        TextDiff::compare({line("old", {0, 0, 6.5, 1})}, {line("new", {3.5, 0, 6.5, 1})});
    EXPECT_EQ(result.changed.size(), 1u);
}

TEST(TextDiffTest, DroppedAndBlankLinesTakeNoPart) {
    const auto result =
        TextDiff::compare({line("Clock 10:41", {500, 0, 80, 20}), line("   ", {0, 50, 100, 20})},
                          {line("Clock 10:42", {500, 0, 80, 20}),
                           line("New line", {0, 80, 100, 20}), line("Badge", {560, 10, 30, 30})},
                          {{550, 0, 100, 40}});
    EXPECT_TRUE(result.changed.empty());
    EXPECT_TRUE(result.removed.empty());
    EXPECT_EQ(result.added, (std::vector<Line>{{"New line", {0, 80, 100, 20}}}));
}

TEST(TextDiffTest, TextInsideARectangleNeedsAThirdOfTheLine) {
    const std::vector<RecognizedText> lines{line("second", {0, 12, 90, 10}),
                                            line("first", {0, 0, 90, 10}),
                                            line("edge", {0, 24, 90, 10})};
    EXPECT_EQ(TextDiff::text({-10, -10, 40, 100}, lines), "first\nsecond\nedge");
    EXPECT_EQ(TextDiff::text({0, 0, 29.9, 50}, lines), std::nullopt);
    EXPECT_EQ(TextDiff::text({0, 0, 30, 10}, lines), "first");
    EXPECT_EQ(TextDiff::text({200, 200, 10, 10}, lines), std::nullopt);
}

} // namespace
} // namespace vorn
