#include "VornVision/Pixels/FlatFill.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vorn {
namespace {

using Box = FlatFill::Box;
using Colour = RGBAImage::Colour;

constexpr Colour backdrop{240, 240, 240, 255};
constexpr Colour subject{20, 60, 120, 255};
constexpr std::uint32_t backdropKey = 0xf0f0f0ff;

std::int64_t filledCount(const std::vector<std::uint8_t>& mask) {
    return std::count(mask.begin(), mask.end(), 255);
}

TEST(FlatFillTest, LimitFollowsTheTolerance) {
    const struct {
        double tolerance;
        int limit;
    } cases[] = {{0.5, 128},       {0.1, 26}, {2, 255},
                 {0, 0},           {-1, 0},   {std::numeric_limits<double>::infinity(), 0},
                 {std::nan(""), 0}};
    for (const auto& c : cases) EXPECT_EQ(FlatFill::limit(c.tolerance), c.limit) << c.tolerance;
}

TEST(FlatFillTest, KeysAreTheStoredBytes) {
    RGBAImage pixels(2, 1, Colour{1, 2, 3, 4});
    EXPECT_EQ(FlatFill::key(pixels, 1), 0x01020304u);
}

TEST(FlatFillTest, OpaqueBoxIgnoresNearlyTransparentPixels) {
    RGBAImage pixels(10, 8, Colour{0, 0, 0, 0});
    EXPECT_EQ(FlatFill::opaqueBox(pixels, std::nullopt), std::nullopt);
    pixels.fill({2, 3, 1, 1}, Colour{0, 0, 0, 8});
    EXPECT_EQ(FlatFill::opaqueBox(pixels, std::nullopt), std::nullopt);
    pixels.fill({4, 1, 1, 1}, Colour{0, 0, 0, 9});
    pixels.fill({7, 6, 1, 1}, subject);
    EXPECT_EQ(FlatFill::opaqueBox(pixels, std::nullopt), (Box{4, 1, 7, 6}));
    EXPECT_EQ(FlatFill::opaqueBox(pixels, PixelRect{0, 0, 5.5, 3}), (Box{4, 1, 4, 1}));
    EXPECT_EQ(FlatFill::opaqueBox(pixels, PixelRect{20, 20, 5, 5}), std::nullopt);
}

TEST(FlatFillTest, BorderListsEachOutlinePixelOnce) {
    EXPECT_EQ(FlatFill::border({2, 1, 2, 1}, 10), (std::vector<std::int64_t>{12}));
    EXPECT_EQ(FlatFill::border({1, 0, 3, 0}, 10), (std::vector<std::int64_t>{1, 2, 3}));
    EXPECT_EQ(FlatFill::border({0, 0, 2, 2}, 10),
              (std::vector<std::int64_t>{0, 20, 1, 21, 2, 22, 10, 12}));
}

TEST(FlatFillTest, FillStaysInsideTheBox) {
    RGBAImage pixels(10, 10, backdrop);
    pixels.fill({3, 3, 4, 4}, subject);
    const Box box{1, 1, 8, 8};
    const auto mask = FlatFill::fill(pixels, FlatFill::border(box, 10), backdropKey, 0, box);
    EXPECT_EQ(filledCount(mask), 64 - 16);
    EXPECT_EQ(mask[0], 0); // outside the box, though it matches
    EXPECT_EQ(mask[4 * 10 + 4], 0);
    EXPECT_EQ(filledCount(FlatFill::fill(pixels, {0, 99}, backdropKey, 0, box)), 0);
}

TEST(FlatFillTest, RemoveHolesAbsorbsOnlySmallPockets) {
    // A ring of subject colour around a 2 × 2 pocket of backdrop.
    RGBAImage pixels(8, 8, backdrop);
    pixels.fill({2, 2, 4, 4}, subject);
    pixels.fill({3, 3, 2, 2}, backdrop);
    const Box box{0, 0, 7, 7};
    const auto filled = FlatFill::fill(pixels, FlatFill::border(box, 8), backdropKey, 0, box);
    ASSERT_EQ(filledCount(filled), 64 - 16);
    // 16 unfilled pixels: a share of 0.25 allows 4, of 0.1875 only 3.
    const struct {
        double share;
        bool absorbed;
    } cases[] = {{0.25, true}, {0.1875, false}, {0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.share);
        auto mask = filled;
        FlatFill::removeHoles(mask, pixels, box, backdropKey, 0, c.share);
        EXPECT_EQ(filledCount(mask), 48 + (c.absorbed ? 4 : 0));
    }
}

TEST(FlatFillTest, KeptMaskGradesEdgesAgainstTheStrongestNeighbour) {
    // Columns: backdrop, a pale edge halfway to the subject, then subject.
    RGBAImage pixels(5, 3, backdrop);
    pixels.fill({1, 0, 1, 3}, Colour{130, 150, 180, 255});
    pixels.fill({2, 0, 3, 3}, subject);
    const Box box{0, 0, 4, 2};
    const auto filled = FlatFill::fill(pixels, {0}, backdropKey, 0, box);
    const auto kept = FlatFill::keptMask(filled, pixels, box, backdropKey);
    EXPECT_EQ(kept.kept, 12);
    EXPECT_EQ(kept.bounds, (Box{1, 0, 4, 2}));
    EXPECT_EQ(kept.mask[0], 0);
    // Own distance 110 against the subject's 220: (110 × 255 + 110) / 220 = 128.
    EXPECT_EQ(kept.mask[1], 128);
    EXPECT_EQ(kept.mask[2], 255); // no filled 4-neighbour: interior

    // An edge pixel of the backdrop colour whose neighbours are too: all distances 0.
    RGBAImage flat(3, 1, backdrop);
    const std::vector<std::uint8_t> fillOnlyLeft{255, 0, 0};
    const auto soft = FlatFill::keptMask(fillOnlyLeft, flat, {0, 0, 2, 0}, backdropKey);
    EXPECT_EQ(soft.mask[1], 255);
}

TEST(FlatFillTest, BoundsIgnoreValuesUpToTheThreshold) {
    std::vector<std::uint8_t> mask(12, 0);
    mask[1] = 8;
    mask[6] = 9;
    mask[11] = 255;
    EXPECT_EQ(FlatFill::bounds(mask, 4, 3, 8), (Box{2, 1, 3, 2}));
    EXPECT_EQ(FlatFill::bounds(std::vector<std::uint8_t>(12, 8), 4, 3, 8), std::nullopt);
    EXPECT_EQ(FlatFill::bounds({}, 4, 0, 8), std::nullopt);
}

TEST(FlatFillTest, FillsALargeSingleColourImageWithoutRecursion) {
    const RGBAImage pixels(4000, 4000, backdrop);
    const Box box{0, 0, 3999, 3999};
    auto mask = FlatFill::fill(pixels, FlatFill::border(box, 4000), backdropKey, 0, box);
    EXPECT_EQ(filledCount(mask), 16'000'000);
    FlatFill::removeHoles(mask, pixels, box, backdropKey, 0, 0.05);
    EXPECT_EQ(FlatFill::keptMask(mask, pixels, box, backdropKey).kept, 0);
}

} // namespace
} // namespace vorn
