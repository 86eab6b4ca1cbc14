#include "VornVision/Masks/SubjectMaskResult.hpp"

#include "VornCore/VornError.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

// A, interior 0.2; B, on the edge 0.5; C, on the edge 0.1. The label map is 1 × 3.
SubjectMaskResult threeInstances(double coverageOfB = 0.5) {
    return {1,     1,         {{1, 0.2, {}, false}, {2, coverageOfB, {}, true}, {3, 0.1, {}, true}},
            {255}, {1, 2, 3}, 3,
            1};
}

TEST(SubjectMaskResultTest, DefaultChoiceKeepsInteriorSubjectsAndEdgeOnesNoSmaller) {
    EXPECT_EQ(threeInstances().defaultIndices(), (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(threeInstances(0.2).defaultIndices(), (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(threeInstances(0.19).defaultIndices(), (std::vector<std::int64_t>{1}));

    const SubjectMaskResult allOnTheEdge(1, 1, {{1, 0.1, {}, true}, {2, 0.3, {}, true}}, {9},
                                         {1, 2}, 2, 1);
    EXPECT_EQ(allOnTheEdge.defaultIndices(), allOnTheEdge.allIndices());
    EXPECT_TRUE(SubjectMaskResult::empty(4, 4).defaultIndices().empty());
}

TEST(SubjectMaskResultTest, CoverageSumsTheNamedInstancesOnce) {
    const auto result = threeInstances();
    EXPECT_DOUBLE_EQ(result.coverage({1, 3}), 0.3);
    EXPECT_DOUBLE_EQ(result.coverage({1, 1}), 0.2);
    EXPECT_DOUBLE_EQ(result.coverage({1, 42}), 0.2);
    EXPECT_EQ(result.coverage({}), 0.0);
}

TEST(SubjectMaskResultTest, TheEmptyResultHasTheSizeAndNothingElse) {
    const auto empty = SubjectMaskResult::empty(3, 2);
    EXPECT_EQ(empty.width(), 3);
    EXPECT_EQ(empty.height(), 2);
    EXPECT_TRUE(empty.instances().empty());
    EXPECT_EQ(empty.mask(), std::vector<std::uint8_t>(6, 0));
    EXPECT_TRUE(empty.labels().empty());
    EXPECT_EQ(empty.labelWidth(), 0);
    EXPECT_EQ(empty.labelHeight(), 0);
}

TEST(SubjectMaskResultTest, MaskOfEveryInstanceOrNoneComesBackWhole) {
    // 4 × 1 image, all subject with soft values; label map 2 × 1: left cell 1, right cell 2.
    const SubjectMaskResult result(4, 1, {{1, 0.5, {}, true}, {2, 0.5, {}, true}}, {10, 20, 30, 40},
                                   {1, 2}, 2, 1);
    EXPECT_EQ(result.mask({1, 2}), result.mask());
    EXPECT_EQ(result.mask({2, 1, 7}), result.mask());
    EXPECT_EQ(result.mask({}), std::vector<std::uint8_t>(4, 0));
    EXPECT_EQ(result.mask({1}), (std::vector<std::uint8_t>{10, 20, 0, 0}));
    EXPECT_EQ(result.mask({2}), (std::vector<std::uint8_t>{0, 0, 30, 40}));

    // Without instances the mask is every instance's mask, even for an empty choice.
    const SubjectMaskResult unlabelled(2, 1, {}, {255, 255}, {}, 0, 0);
    EXPECT_EQ(unlabelled.mask({}), unlabelled.mask());
    EXPECT_EQ(unlabelled.mask({3}), unlabelled.mask());
}

TEST(SubjectMaskResultTest, ImageColumnsMapToLabelColumnsRoundingDown) {
    struct Case {
        std::int64_t imageWidth;
        std::vector<std::uint8_t> labels; // one row; instance 1 owns the first cell only
        std::vector<std::uint8_t> expected;
    };
    const Case cases[] = {
        {4, {1, 2}, {255, 255, 0, 0}},  // columns 0, 0, 1, 1
        {3, {1, 2}, {255, 255, 0}},     // columns 0, 0, 1
        {2, {1, 2, 2, 2, 2}, {255, 0}}, // columns 0 and 2
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.imageWidth);
        const auto cells = static_cast<std::int64_t>(c.labels.size());
        const SubjectMaskResult result(
            c.imageWidth, 1, {{1, 0.1, {}, true}, {2, 0.1, {}, true}},
            std::vector<std::uint8_t>(static_cast<std::size_t>(c.imageWidth), 255), c.labels, cells,
            1);
        EXPECT_EQ(result.mask({1}), c.expected);
    }
}

TEST(SubjectMaskResultTest, AnUnlabelledMaskPixelTakesItsFirstLabelledNeighbour) {
    // 3 × 3 map and image. The centre cell is 0; its upper-left neighbour is 1, its right one 2.
    const std::vector<std::uint8_t> labels{1, 0, 0, 0, 0, 2, 0, 0, 0};
    std::vector<std::uint8_t> mask(9, 0);
    mask[4] = 128; // the centre: soft
    const SubjectMaskResult result(3, 3, {{1, 0.1, {}, true}, {2, 0.1, {}, true}}, mask, labels, 3,
                                   3);
    EXPECT_EQ(result.mask({1})[4], 128); // the soft value passes through
    EXPECT_EQ(result.mask({2})[4], 0);
}

TEST(SubjectMaskResultTest, RefusesBuffersThatDoNotMatchTheirSizes) {
    const auto make = [](std::vector<std::uint8_t> mask, std::vector<std::uint8_t> labels,
                         std::vector<SubjectInstance> instances) {
        return SubjectMaskResult(2, 2, std::move(instances), std::move(mask), std::move(labels), 2,
                                 1);
    };
    EXPECT_THROW(make(std::vector<std::uint8_t>(3), {1, 0}, {}), VornError);
    EXPECT_THROW(make(std::vector<std::uint8_t>(4), {1}, {}), VornError);
    EXPECT_THROW(make(std::vector<std::uint8_t>(4), {1, 0}, {{2, 0.5, {}, true}}), VornError);
    EXPECT_NO_THROW(make(std::vector<std::uint8_t>(4), {1, 0}, {{1, 0.5, {}, true}}));
}

} // namespace
} // namespace vorn
