#include "VornVision/Pixels/LumaPlane.hpp"

#include <gtest/gtest.h>

#include <numeric>

namespace vorn {
namespace {

LumaPlane planeOfRows(const std::vector<std::vector<std::uint8_t>>& rows) {
    std::vector<std::uint8_t> bytes;
    for (const auto& row : rows) bytes.insert(bytes.end(), row.begin(), row.end());
    return LumaPlane(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()),
                     std::move(bytes));
}

LumaPlane flatPlane(int width, int height, std::uint8_t value) {
    return LumaPlane(width, height,
                     std::vector<std::uint8_t>(static_cast<std::size_t>(width * height), value));
}

TEST(LumaPlaneTest, SamplesEveryColumnUpTo384AndSpreadsThemBeyond) {
    EXPECT_EQ(flatPlane(1, 1, 0).sampleColumns(), std::vector<int>{0});

    const auto narrow = flatPlane(383, 1, 0).sampleColumns();
    std::vector<int> every(383);
    std::iota(every.begin(), every.end(), 0);
    EXPECT_EQ(narrow, every);

    const auto wide = flatPlane(1000, 1, 0).sampleColumns();
    ASSERT_EQ(wide.size(), 384u);
    EXPECT_EQ(wide[0], 0);
    EXPECT_EQ(wide[1], 3);
    EXPECT_EQ(wide[383], 999);
}

TEST(LumaPlaneTest, RowsKeepTheirContrastAndHash) {
    std::vector<std::uint8_t> ramp(384);
    std::iota(ramp.begin(), ramp.end(), 0);
    const auto plane =
        planeOfRows({std::vector<std::uint8_t>(384, 0), std::vector<std::uint8_t>(384, 1), ramp,
                     std::vector<std::uint8_t>(384, 0)});
    EXPECT_EQ(plane.contrast()[0], 0);
    EXPECT_EQ(plane.contrast()[2], 255);
    EXPECT_EQ(plane.rowHash()[0], plane.rowHash()[3]);
    EXPECT_NE(plane.rowHash()[0], plane.rowHash()[1]);
    // FNV-1a of a single zero byte, as published.
    EXPECT_EQ(flatPlane(1, 1, 0).rowHash()[0], 0xaf63bd4c8601b7dfULL);
}

TEST(LumaPlaneTest, RowsMatchWithinTheAllowanceOfDifferingSamples) {
    struct Case {
        int width;
        int differing; // samples changed by `delta`
        int delta;
        bool matches;
    };
    const Case cases[] = {
        {384, 384, 12, true}, {384, 15, 13, true}, {384, 16, 13, false},
        {24, 1, 13, false},   {24, 24, 12, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " " << c.differing << " " << c.delta);
        std::vector<std::uint8_t> changed(static_cast<std::size_t>(c.width), 100);
        for (int i = 0; i < c.differing; ++i) changed[static_cast<std::size_t>(i)] += c.delta;
        const auto plane = planeOfRows(
            {std::vector<std::uint8_t>(static_cast<std::size_t>(c.width), 100), changed});
        EXPECT_EQ(plane.rowMatches(0, 1, plane), c.matches);
    }
}

TEST(LumaPlaneTest, BinsTileTheColumnRange) {
    std::vector<std::uint8_t> row(100);
    std::iota(row.begin(), row.end(), 0);
    const auto plane = planeOfRows({row});

    const auto narrow = plane.binSignatures(32, PixelRange{10, 20});
    EXPECT_EQ(narrow.bins, 10);
    EXPECT_EQ(narrow.values, (std::vector<std::uint8_t>{10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));

    const auto wide = plane.binSignatures(32);
    EXPECT_EQ(wide.bins, 32);
    EXPECT_EQ(wide.values[0], 1);   // columns 0 to 2
    EXPECT_EQ(wide.values[31], 97); // columns 96 to 99: 390 / 4
}

TEST(LumaPlaneTest, SubImagesCopyBytesAndRefuseBadRanges) {
    const auto plane = planeOfRows({{1, 2, 3}, {4, 5, 6}});
    const auto whole = plane.image({0, 2});
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->format(), platform::PixelFormat::a8);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(whole->row(y)[x], plane.pixel(x, y));

    const auto part = plane.image({1, 2}, PixelRange{1, 3});
    ASSERT_TRUE(part);
    EXPECT_EQ(part->width(), 2);
    EXPECT_EQ(part->row(0)[0], 5);
    EXPECT_EQ(part->row(0)[1], 6);

    EXPECT_FALSE(plane.image({5, 5}));
    EXPECT_FALSE(plane.image({-1, 1}));
    EXPECT_FALSE(plane.image({0, 3}));
    EXPECT_FALSE(plane.image({0, 1}, PixelRange{2, 4}));
}

TEST(LumaPlaneTest, ImagesBecomeGreyOverBlack) {
    EXPECT_FALSE(LumaPlane::fromImage(platform::Image()));
    EXPECT_FALSE(
        LumaPlane::fromImage(platform::Image(4, 0, platform::PixelFormat::argb32Premultiplied)));

    platform::Image image(2, 1, platform::PixelFormat::argb32Premultiplied);
    platform::setPixel(image, 0, 0, {255, 255, 255, 255});
    const auto plane = LumaPlane::fromImage(image);
    ASSERT_TRUE(plane);
    EXPECT_EQ(plane->pixel(0, 0), 255);
    EXPECT_EQ(plane->pixel(1, 0), 0); // fully transparent reads as black
}

} // namespace
} // namespace vorn
