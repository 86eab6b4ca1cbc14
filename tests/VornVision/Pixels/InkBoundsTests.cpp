#include "VornVision/Pixels/InkBounds.hpp"

#include "VornVision/Pixels/LumaPlane.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

// A white page with black ink in the given inclusive columns and rows.
struct Page {
    int width;
    int height;
    std::vector<std::uint8_t> bytes;

    Page(int w, int h, std::uint8_t background = 255)
        : width(w), height(h), bytes(static_cast<std::size_t>(w * h), background) {}
    Page& ink(int x0, int x1, int y0, int y1, std::uint8_t value = 0) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) bytes[static_cast<std::size_t>(y * width + x)] = value;
        return *this;
    }
    LumaPlane plane() const { return LumaPlane(width, height, bytes); }
};

RecognizedText line(PixelRect box, std::vector<RecognizedWord> words = {}) {
    return {.string = "text", .confidence = 0.9, .boundingBox = box, .words = std::move(words)};
}

TEST(InkBoundsTest, TightensABoxToItsInkWithAPixelOfMargin) {
    const auto plane = Page(100, 20).ink(10, 89, 5, 14).plane();
    const auto extent = InkBounds::extent({0, 0, 100, 20}, plane);
    ASSERT_TRUE(extent);
    EXPECT_EQ(*extent, (InkBounds::Extent{9, 90, 4, 15}));
    const auto lines = InkBounds::tighten({line({0, 0, 100, 20})}, plane);
    EXPECT_EQ(lines[0].boundingBox, (PixelRect{9, 4, 82, 12}));
    EXPECT_EQ(lines[0].string, "text");
    EXPECT_EQ(lines[0].confidence, 0.9);
}

TEST(InkBoundsTest, InkOnTheEdgeKeepsTheBoxEdge) {
    const auto plane = Page(100, 20).ink(0, 40, 0, 9).plane();
    const auto lines = InkBounds::tighten({line({0, 0, 100, 20})}, plane);
    EXPECT_EQ(lines[0].boundingBox, (PixelRect{0, 0, 42, 11}));
}

TEST(InkBoundsTest, DominantLumaTakesTheFirstFullestWindow) {
    std::array<std::int64_t, 256> white{};
    white[255] = 10;
    EXPECT_EQ(InkBounds::dominantLuma(white, 10).luma, 251);
    EXPECT_EQ(InkBounds::dominantLuma(white, 10).share, 1.0);
    std::array<std::int64_t, 256> black{};
    black[0] = 10;
    EXPECT_EQ(InkBounds::dominantLuma(black, 10).luma, 0);
    EXPECT_EQ(InkBounds::dominantLuma(black, 0).share, 0.0);
}

TEST(InkBoundsTest, BoxesWithoutClearInkStayAsTheyWere) {
    Page gradient(256, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 256; ++x)
            gradient.bytes[static_cast<std::size_t>(y * 256 + x)] = static_cast<std::uint8_t>(x);
    const struct {
        const char* name;
        LumaPlane plane;
        PixelRect box;
    } cases[] = {
        {"gradient", gradient.plane(), {0, 0, 256, 4}},
        {"faint text", Page(40, 10, 200).ink(5, 20, 2, 6, 180).plane(), {0, 0, 40, 10}},
        {"one column", Page(40, 10).ink(5, 20, 2, 6).plane(), {10.1, 0, 0.5, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(InkBounds::extent(c.box, c.plane));
        EXPECT_EQ(InkBounds::tighten({line(c.box)}, c.plane)[0].boundingBox, c.box);
    }
    // Width 1.5 at x 10.25 spans two columns and is examined.
    EXPECT_TRUE(InkBounds::extent({10.25, 0, 1.5, 10}, Page(40, 10).ink(11, 11, 2, 6).plane()));
}

TEST(InkBoundsTest, WordsKeepTheLineInkHeight) {
    // "Th" with an ascender from row 2, then "ace" only x-height high from row 6.
    const auto plane = Page(100, 20).ink(5, 30, 2, 14).ink(40, 80, 6, 14).plane();
    const RecognizedWord word{.string = "ace", .range = {3, 6}, .boundingBox = {36, 0, 50, 20}};
    const auto lines = InkBounds::tighten({line({0, 0, 100, 20}, {word})}, plane);
    EXPECT_EQ(lines[0].boundingBox, (PixelRect{4, 1, 78, 15}));
    EXPECT_EQ(lines[0].words[0].boundingBox, (PixelRect{39, 1, 43, 15}));
    EXPECT_EQ(lines[0].words[0].string, "ace");
}

TEST(InkBoundsTest, LooksOnlyAtThePartInsideThePlane) {
    const auto plane = Page(50, 20).ink(30, 49, 5, 14).plane();
    const auto lines = InkBounds::tighten({line({20, -10, 80, 40})}, plane);
    // The box is cut to the ink, not to the image.
    EXPECT_EQ(lines[0].boundingBox, (PixelRect{29, 4, 22, 12}));
}

} // namespace
} // namespace vorn
