#include "VornRender/CoverCheck.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace vorn {
namespace {

CoverCheck checkWithLine(PixelRect frame, std::optional<std::string> label = std::nullopt) {
    return CoverCheck({{frame, std::move(label)}}, {});
}

TEST(CoverCheckTest, PlacesMarksOnlyForAnObstacleItemWithAnID) {
    CoverCheck check;
    check.placeMark(MarkShape::circle({10, 10}, 5), "step");
    check.currentItemID = "a";
    check.placeMark(MarkShape::circle({10, 10}, 5), "step");
    EXPECT_TRUE(check.placedMarks().empty());
    check.currentItemIsObstacle = true;
    check.placeMark(MarkShape::rect({NAN, 0, 1, 1}), "callout");
    check.placeMark(MarkShape::circle({10, 10}, 5), "step");
    ASSERT_EQ(check.placedMarks().size(), 1u);
    EXPECT_EQ(check.placedMarks()[0], (PlacedMark{"a", "step", MarkShape::circle({10, 10}, 5)}));
}

TEST(CoverCheckTest, ToleratesOverlapsOfTwoPixels) {
    const auto check = checkWithLine({0, 0, 100, 20});
    // A circle of radius 10 whose centre is 7.5 or 8.5 below the line.
    EXPECT_FALSE(check.isClear(MarkShape::circle({50, 27.5}, 10), {}, {}));
    EXPECT_TRUE(check.isClear(MarkShape::circle({50, 28.5}, 10), {}, {}));
    // A rectangle overlapping by 2 × 20 pixels passes; by 3 × 20 it does not.
    EXPECT_TRUE(check.isClear(MarkShape::rect({98, 0, 20, 20}), {}, {}));
    EXPECT_FALSE(check.isClear(MarkShape::rect({97, 0, 20, 20}), {}, {}));
    // Extra obstacles count too.
    EXPECT_FALSE(check.isClear(MarkShape::rect({200, 200, 20, 20}), {}, {{205, 205, 5, 5}}));
    // A line wholly inside the excluded target is never covered.
    EXPECT_TRUE(check.isClear(MarkShape::rect({0, 0, 50, 20}), {{-1, -1, 200, 30}}, {}));
}

TEST(CoverCheckTest, StepBadgesCoverEachOtherUnderEighteenPixels) {
    CoverCheck check;
    check.currentItemID = "s1";
    check.currentItemIsObstacle = true;
    check.placeMark(MarkShape::circle({0, 0}, 10), "step");
    EXPECT_FALSE(check.isClear(MarkShape::circle({17.9, 0}, 10), {}, {}));
    EXPECT_TRUE(check.isClear(MarkShape::circle({18, 0}, 10), {}, {}));
}

TEST(CoverCheckTest, DescribesWhatIsCoveredInWords) {
    CoverCheck check({{{10.5, 20.4, 100.2, 14.5}, std::string("  Save \n")},
                      {{0, 100, 50, 10}, std::string(40, 'x')},
                      {{0, 200, 50, 10}, std::string(28, 'y')},
                      {{0, 300, 50, 10}, std::string("Secret")},
                      {{0, 400, 50, 10}, std::nullopt}},
                     {{10, 295, 5, 10}});
    EXPECT_EQ(check.describe(check.textLines()[0]), "\"Save\" at [11, 20, 100, 15]");
    EXPECT_EQ(check.describe(check.textLines()[1]),
              "\"" + std::string(27, 'x') + "\u2026\" at [0, 100, 50, 10]");
    EXPECT_EQ(check.describe(check.textLines()[2]),
              "\"" + std::string(28, 'y') + "\" at [0, 200, 50, 10]");
    EXPECT_EQ(check.describe(check.textLines()[3]), "redacted text at [0, 300, 50, 10]");
    EXPECT_EQ(check.describe(check.textLines()[4]), "text at [0, 400, 50, 10]");

    check.currentItemIsObstacle = true;
    check.currentItemID = "b1";
    check.placeMark(MarkShape::rect({0, 0, 300, 120}), "callout");
    check.currentItemID = "p1";
    check.placeMark(MarkShape::rect({0, 0, 300, 120}), "text");
    const auto covered = check.covered(MarkShape::rect({0, 0, 300, 150}), {});
    const std::vector<std::string> expected{check.describe(check.textLines()[0]),
                                            check.describe(check.textLines()[1]),
                                            "the bubble of 'b1'", "the text pill 'p1'"};
    EXPECT_EQ(covered, expected);
    EXPECT_EQ(CoverCheck::list(covered), expected[0] + ", " + expected[1] + " and 2 more");
}

TEST(CoverCheckTest, ListsJoinOneTwoOrMany) {
    EXPECT_EQ(CoverCheck::list({}), "");
    EXPECT_EQ(CoverCheck::list({"a"}), "a");
    EXPECT_EQ(CoverCheck::list({"a", "b"}), "a and b");
    EXPECT_EQ(CoverCheck::list({"a", "b", "c", "d", "e"}), "a, b and 3 more");
}

TEST(CoverCheckTest, ObstaclesAreTextPiecesThenMarksThenExtras) {
    CoverCheck check({{{0, 0, 100, 10}, std::nullopt}}, {});
    check.currentItemIsObstacle = true;
    check.currentItemID = "s";
    check.placeMark(MarkShape::circle({50, 50}, 5), "step");
    const std::vector<PixelRect> expected{
        {0, 0, 40, 10}, {60, 0, 40, 10}, {45, 45, 10, 10}, {1, 2, 3, 4}};
    EXPECT_EQ(check.coverObstacles({{40, -5, 20, 20}}, {{1, 2, 3, 4}, {INFINITY, 0, 1, 1}}),
              expected);
}

} // namespace
} // namespace vorn
