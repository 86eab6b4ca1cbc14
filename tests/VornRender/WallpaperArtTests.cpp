#include "VornRender/WallpaperArt.hpp"

#include "Platform/Graphics/GraphicsContext.hpp"
#include "Support/ImageCompare.hpp"
#include "VornDocument/Canvas/WallpaperCatalog.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(WallpaperArtTest, EveryCatalogueWallpaperHasADesign) {
    for (const auto& entry : WallpaperCatalog::all())
        EXPECT_EQ(WallpaperArt::designs().count(entry.id), 1u) << entry.id;
    EXPECT_EQ(WallpaperArt::designs().size(), WallpaperCatalog::all().size());
    const WallpaperArt::Design& night = WallpaperArt::designs().at("night-shift");
    EXPECT_EQ(night.from, 0x0E1A0Cu);
    EXPECT_EQ(night.angle, 135);
    EXPECT_EQ(night.glows.size(), 3u);
    EXPECT_EQ(night.grain, 0.07);
}

TEST(WallpaperArtTest, GrainNoiseIsTheFixedSequence) {
    const auto& noise = WallpaperArt::grainNoise();
    ASSERT_EQ(noise.size(), 96u * 96u);
    EXPECT_EQ(std::vector<std::uint8_t>(noise.begin(), noise.begin() + 6),
              (std::vector<std::uint8_t>{244, 79, 236, 155, 234, 225}));
    ASSERT_TRUE(WallpaperArt::grainTile());
    EXPECT_EQ(WallpaperArt::grainTile()->width(), 96);
}

TEST(WallpaperArtTest, GrainCellsGrowWithTheWallpaperWithinBounds) {
    EXPECT_EQ(WallpaperArt::grainCell(1200), 100);
    EXPECT_EQ(WallpaperArt::grainCell(300), 48);
    EXPECT_EQ(WallpaperArt::grainCell(4000), 160);
}

TEST(WallpaperArtTest, UnknownIdentifiersDrawTheFallbackAndSayNo) {
    for (const std::string id : {"Night Shift", "nightshift", ""}) {
        platform::GraphicsContext context(20, 40);
        EXPECT_FALSE(WallpaperArt::draw(id, context, {0, 0, 20, 40})) << id;
        const platform::Image out = context.makeImage();
        EXPECT_EQ(platform::pixelAt(out, 10, 0), (platform::RGBA8{0x3A, 0x3D, 0x44, 255}));
        EXPECT_EQ(platform::pixelAt(out, 10, 39), (platform::RGBA8{0x1C, 0x1D, 0x21, 255}));
    }
    platform::GraphicsContext context(20, 20);
    EXPECT_TRUE(WallpaperArt::draw("night-shift", context, {0, 0, 20, 20}));
}

TEST(WallpaperArtTest, DrawsNothingOutsideItsRectangleAndNothingForAnEmptyOne) {
    platform::GraphicsContext context(60, 60);
    WallpaperArt::draw("bayou-dusk", context, {10, 10, 40, 30});
    WallpaperArt::draw("bayou-dusk", context, {0, 50, 60, 0});
    const platform::Image out = context.makeImage();
    EXPECT_EQ(platform::pixelAt(out, 5, 5).a, 0);
    EXPECT_EQ(platform::pixelAt(out, 30, 45).a, 0);
    EXPECT_EQ(platform::pixelAt(out, 30, 25).a, 255);
    EXPECT_FALSE(WallpaperArt::image("cloud", 0, 10));
    EXPECT_FALSE(WallpaperArt::image("cloud", 10, 0));
}

TEST(WallpaperArtTest, GoldenSwatches) {
    for (const auto& entry : WallpaperCatalog::all()) {
        const auto swatch = WallpaperArt::image(entry.id, 96, 60);
        ASSERT_TRUE(swatch);
        test::expectMatchesGolden(*swatch, "render/wallpaper-" + entry.id, 3, 20);
    }
}

} // namespace
} // namespace vorn
