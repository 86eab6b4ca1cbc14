#include "VornVision/Stitching/ScrollOffsetEstimator.hpp"

#include "VornVision/Stitching/RowComparator.hpp"
#include "VornVision/Stitching/ScrollStripVoter.hpp"
#include "VornVision/Stitching/SyntheticPage.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using test::SyntheticPage;
using Kind = ScrollOffsetEstimator::Estimate::Kind;

const ScrollOffsetEstimator withoutVision(false, 8, 0.5);
const ScrollOffsetEstimator withVision(true, 8, 0.5);

TEST(ScrollOffsetEstimatorTest, FindsTheScrollDistance) {
    const auto page = SyntheticPage::text(400, 1200);
    const struct {
        const char* name;
        const ScrollOffsetEstimator& estimator;
        int from, to;
        std::optional<int> expected;
        ScrollAlignmentMethod method;
    } cases[] = {
        {"expected and found", withoutVision, 100, 140, 40, ScrollAlignmentMethod::rowSignature},
        {"from row hashes alone", withoutVision, 100, 173, std::nullopt,
         ScrollAlignmentMethod::rowSignature},
        {"an expectation that is off", withoutVision, 100, 250, 120,
         ScrollAlignmentMethod::rowSignature},
        {"with registration", withVision, 300, 340, std::nullopt, ScrollAlignmentMethod::vision},
        {"scrolling back", withoutVision, 300, 245, std::nullopt,
         ScrollAlignmentMethod::rowSignature},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto estimate =
            c.estimator.estimate(page.frame(c.from, 300), page.frame(c.to, 300), c.expected);
        EXPECT_EQ(estimate.kind, Kind::aligned);
        EXPECT_EQ(estimate.offset, c.to - c.from);
        EXPECT_EQ(estimate.method, c.method);
        EXPECT_GT(estimate.confidence, 0.9);
        EXPECT_FALSE(estimate.ambiguous);
        EXPECT_EQ(estimate.bestOffset, c.to - c.from);
    }
}

TEST(ScrollOffsetEstimatorTest, EquallyGoodOffsetsMakeTheEstimateAmbiguous) {
    // A page that repeats every 100 rows: offsets 30 and 130 fit equally well.
    auto page = SyntheticPage::text(300, 600);
    for (int y = 100; y < 600; ++y)
        for (int x = 0; x < 300; ++x) page.at(x, y) = page.at(x, y % 100);
    const auto estimate = withoutVision.estimate(page.frame(100, 250), page.frame(130, 250), 30);
    ASSERT_EQ(estimate.kind, Kind::aligned);
    EXPECT_TRUE(estimate.ambiguous);
    EXPECT_EQ(estimate.offset, 30); // the one nearer the expectation
    EXPECT_LE(estimate.confidence, 0.6);
}

TEST(ScrollOffsetEstimatorTest, TellsStillFramesFromBlankOverlaps) {
    const auto page = SyntheticPage::text(300, 600);
    EXPECT_EQ(withoutVision.estimate(page.frame(0, 200), page.frame(0, 200), 40).kind,
              Kind::noMovement);

    const auto blank = SyntheticPage{300, 200, std::vector<std::uint8_t>(300 * 200, 250)};
    const auto estimate = withoutVision.estimate(blank.frame(0, 200), blank.frame(0, 200), 40);
    EXPECT_EQ(estimate.kind, Kind::blankOverlap);
    EXPECT_EQ(estimate.rows, 200);
    EXPECT_EQ(estimate.bestOffset, std::nullopt);

    // One unbroken blank run below rows that all carry marks, a quarter of the frame or more.
    auto lower = page;
    for (int y = 0; y < 100; ++y) lower.at(0, y) = 0;
    for (int y = 100; y < 200; ++y)
        for (int x = 0; x < 300; ++x) lower.at(x, y) = 250;
    EXPECT_EQ(withoutVision.estimate(lower.frame(0, 200), lower.frame(0, 200), 40).rows, 100);

    EXPECT_EQ(withoutVision.estimate(page.frame(0, 8), page.frame(4, 8), 4).kind,
              Kind::alignmentFailed);
}

TEST(ScrollOffsetEstimatorTest, StripsAgreeWhenASidebarStandsStill) {
    // The left third is a sidebar that does not scroll; the rest moved by 30 rows.
    const auto article = SyntheticPage::text(450, 900, 1);
    const auto sidebar = SyntheticPage::text(450, 900, 2);
    const auto frame = [&](int top) {
        auto bytes = article.frame(top, 300).pixels();
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 150; ++x)
                bytes[std::size_t(y) * 450 + x] = sidebar.bytes[std::size_t(y) * 450 + x];
        return LumaPlane(450, 300, std::move(bytes));
    };
    const auto previous = frame(200);
    const auto current = frame(230);
    const auto estimate = withoutVision.estimate(previous, current, std::nullopt);
    EXPECT_EQ(estimate.kind, Kind::aligned);
    EXPECT_EQ(estimate.offset, 30);
    EXPECT_EQ(estimate.method, ScrollAlignmentMethod::strips);

    const RowComparator comparator(previous, current);
    std::vector<bool> staticRows;
    for (int k = 0; k < 300; ++k) staticRows.push_back(comparator.matches(k, k).value_or(true));
    const auto verdict = ScrollStripVoter(comparator, staticRows, 8).vote({30}, std::nullopt, 292);
    EXPECT_EQ(verdict.kind, ScrollStripVoter::Verdict::Kind::offset);
    EXPECT_EQ(verdict.offset, 30);
    EXPECT_GE(verdict.rows, 16);
}

TEST(ScrollOffsetEstimatorTest, ChangesThatStayInPlaceAreNotScrolling) {
    // A video in the right quarter plays while the rest of the frame stands still.
    const auto page = SyntheticPage::text(400, 400, 1);
    const auto other = SyntheticPage::text(400, 400, 3);
    auto changed = page.frame(0, 300).pixels();
    for (int y = 100; y < 250; ++y)
        for (int x = 300; x < 400; ++x)
            changed[std::size_t(y) * 400 + x] = other.bytes[std::size_t(y) * 400 + x];
    const auto estimate =
        withoutVision.estimate(page.frame(0, 300), LumaPlane(400, 300, changed), std::nullopt);
    EXPECT_EQ(estimate.kind, Kind::contentNotScrolling);
}

TEST(ScrollOffsetEstimatorTest, ABlockReplacedWhileScrollingIsFoundNearTheExpectedOffset) {
    const auto page = SyntheticPage::text(400, 1200, 1);
    const auto other = SyntheticPage::text(400, 1200, 5);
    auto current = page.frame(340, 300).pixels();
    for (int y = 60; y < 160; ++y)
        for (int x = 0; x < 400; ++x)
            current[std::size_t(y) * 400 + x] = other.bytes[std::size_t(y) * 400 + x];
    const LumaPlane currentPlane(400, 300, std::move(current));
    const auto previous = page.frame(300, 300);
    const auto withExpectation = withoutVision.estimate(previous, currentPlane, 40);
    EXPECT_EQ(withExpectation.kind, Kind::aligned);
    EXPECT_EQ(withExpectation.offset, 40);
    EXPECT_GE(withExpectation.confidence, 0.5);
}

} // namespace
} // namespace vorn
