#include "Platform/Color/ColorProfiles.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace vorn::platform {
namespace {

TEST(ColorProfilesTest, BuiltInProfilesAreRecognisedFromTheirBytes) {
    struct Case {
        const std::vector<std::uint8_t>& bytes;
        ColorSpace::Kind kind;
    };
    const Case cases[] = {{sRGBProfileData(), ColorSpace::Kind::sRGB},
                          {displayP3ProfileData(), ColorSpace::Kind::displayP3},
                          {greyProfileData(), ColorSpace::Kind::grey}};
    for (const auto& c : cases) {
        const auto space = colorSpaceFromICC(c.bytes);
        ASSERT_TRUE(space.has_value());
        EXPECT_EQ(space->kind, c.kind);
        ASSERT_TRUE(space->iccData);
        EXPECT_EQ(*space->iccData, c.bytes);
    }
}

TEST(ColorProfilesTest, UnreadableICCBytesGiveNoSpace) {
    const std::vector<std::uint8_t> garbage(200, 0x41);
    EXPECT_FALSE(colorSpaceFromICC(garbage).has_value());
    EXPECT_FALSE(colorSpaceFromICC({}).has_value());
    auto cut = sRGBProfileData();
    cut.resize(cut.size() / 3);
    EXPECT_FALSE(colorModelOfICC(cut).has_value());
}

TEST(ColorProfilesTest, DisplayP3RedBecomesAnSRGBRedClippedAtTheGamut) {
    Image image(2, 1, PixelFormat::argb32Premultiplied, displayP3ColorSpace());
    setPixel(image, 0, 0, {255, 0, 0, 255});
    setPixel(image, 1, 0, {128, 128, 128, 255});
    const Image srgb = convertedToSRGB(image);
    EXPECT_EQ(srgb.colorSpace().kind, ColorSpace::Kind::sRGB);
    const RGBA8 red = pixelAt(srgb, 0, 0);
    EXPECT_EQ(red.r, 255);
    EXPECT_LE(red.g, 10);
    EXPECT_LE(red.b, 10);
    // Both spaces share a white point and curve, so greys stay put.
    const RGBA8 grey = pixelAt(srgb, 1, 0);
    EXPECT_LE(std::abs(grey.r - 128), 1);
    EXPECT_LE(std::abs(grey.b - 128), 1);
    // The source keeps its own pixels.
    EXPECT_EQ(pixelAt(image, 0, 0), (RGBA8{255, 0, 0, 255}));
}

TEST(ColorProfilesTest, ConversionKeepsAlphaOfPremultipliedPixels) {
    for (const auto format : {PixelFormat::argb32Premultiplied, PixelFormat::rgba64Premultiplied}) {
        Image image(1, 1, format, displayP3ColorSpace());
        setPixel(image, 0, 0, {200, 200, 200, 128});
        const RGBA8 out = pixelAt(convertedToSRGB(image), 0, 0);
        EXPECT_EQ(out.a, 128);
        EXPECT_LE(std::abs(out.r - 200), 2);
    }
}

TEST(ColorProfilesTest, SRGBAndMaskImagesComeBackUnchanged) {
    Image srgb(1, 1, PixelFormat::argb32Premultiplied);
    setPixel(srgb, 0, 0, {1, 2, 3, 255});
    EXPECT_EQ(convertedToSRGB(srgb).pixels(), srgb.pixels());
    Image mask(3, 1, PixelFormat::a8, greyColorSpace());
    EXPECT_EQ(convertedToSRGB(mask).pixels(), mask.pixels());
}

TEST(ColorProfilesTest, CMYKFallsBackToTheComplementFormula) {
    const std::vector<std::uint8_t> cmyk = {0, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 255};
    const auto rgb = cmykToSRGB(cmyk, false, {});
    EXPECT_EQ(rgb, (std::vector<std::uint8_t>{255, 255, 255, 0, 255, 255, 0, 0, 0}));
    const std::vector<std::uint8_t> adobe = {255, 255, 255, 255};
    EXPECT_EQ(cmykToSRGB(adobe, true, {}), (std::vector<std::uint8_t>{255, 255, 255}));
}

} // namespace
} // namespace vorn::platform
