#include "VornRender/SubjectMaskCompositor.hpp"

#include "Platform/Graphics/GraphicsContext.hpp"
#include "VornRender/DocumentRenderer.hpp"
#include "VornRender/RenderFixtures.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using Edge = CanvasSubject::Edge;
using test::documentOf;
using test::testPicture;

platform::Image opaque(int width, int height) {
    platform::Image image(width, height, platform::PixelFormat::argb32Premultiplied);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) platform::setPixel(image, x, y, {200, 100, 50, 255});
    return image;
}

platform::Image maskOf(int width, int height, std::uint8_t level) {
    return *SubjectMaskCompositor::grayImage(
        std::vector<std::uint8_t>(std::size_t(width * height), level), width, height);
}

Document liftedDocument(int width, int height, std::optional<std::string> mask,
                        Edge edge = Edge::soft) {
    Document document = documentOf(width, height, {});
    CanvasSubject::Details details;
    details.mask = std::move(mask);
    details.edge = edge;
    document.canvas.subject = CanvasSubject(CanvasSubject::Method::subject, details);
    return document;
}

TEST(SubjectMaskCompositorTest, EdgesKeepTheMaskLevelOrPushThemThroughTheCurve) {
    const platform::Image image = opaque(4, 2);
    struct Case {
        Edge edge;
        std::uint8_t level;
        int expectedAlpha;
    };
    for (const Case c :
         {Case{Edge::soft, 128, 128}, Case{Edge::soft, 0, 0}, Case{Edge::soft, 255, 255},
          Case{Edge::sharp, 112, 0}, Case{Edge::sharp, 144, 255}, Case{Edge::sharp, 128, 128}}) {
        SCOPED_TRACE(testing::Message()
                     << int(c.level) << (c.edge == Edge::sharp ? " sharp" : " soft"));
        const auto out = SubjectMaskCompositor::masked(image, maskOf(4, 2, c.level), c.edge);
        ASSERT_TRUE(out);
        EXPECT_NEAR(platform::pixelAt(*out, 1, 1).a, c.expectedAlpha, 1);
    }
    EXPECT_EQ(SubjectMaskCompositor::sharpLevel(120), 64);
}

TEST(SubjectMaskCompositorTest, CachesTheLastMaskingByIdentity) {
    const platform::Image image = opaque(8, 8);
    const platform::Image mask = maskOf(8, 8, 200);
    const auto first = SubjectMaskCompositor::masked(image, mask, Edge::soft);
    const auto second = SubjectMaskCompositor::masked(image, mask, Edge::soft);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->pixels(), second->pixels());
    const auto sharp = SubjectMaskCompositor::masked(image, mask, Edge::sharp);
    ASSERT_TRUE(sharp);
    EXPECT_NE(sharp->pixels(), second->pixels());
    const platform::Image copy = opaque(8, 8);
    const auto fresh = SubjectMaskCompositor::masked(copy, mask, Edge::sharp);
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh->pixels(), sharp->pixels());
    EXPECT_TRUE(fresh->samePixels(*sharp));
    EXPECT_FALSE(SubjectMaskCompositor::masked(opaque(8, 9), mask, Edge::soft));
}

TEST(SubjectMaskCompositorTest, MaskBytesRoundTrip) {
    EXPECT_FALSE(SubjectMaskCompositor::grayImage(std::vector<std::uint8_t>(8, 1), 3, 3));
    EXPECT_FALSE(SubjectMaskCompositor::grayImage(std::vector<std::uint8_t>(8, 1), 0, 3));
    std::vector<std::uint8_t> ten{0, 10, 20, 30, 40, 50, 60, 70, 80, 90};
    const auto image = SubjectMaskCompositor::grayImage(ten, 3, 3);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 3);
    ten.pop_back();
    EXPECT_EQ(SubjectMaskCompositor::bytes(*image), ten);

    // Padded rows come back without their padding.
    std::vector<std::uint8_t> wide(10 * 3);
    for (std::size_t i = 0; i < wide.size(); ++i) wide[i] = std::uint8_t(i);
    const auto tenWide = SubjectMaskCompositor::grayImage(wide, 10, 3);
    ASSERT_TRUE(tenWide);
    EXPECT_GT(tenWide->stride(), 10u);
    EXPECT_EQ(SubjectMaskCompositor::bytes(*tenWide), wide);

    // A colour image reads as its grey over black.
    platform::Image colour(2, 1, platform::PixelFormat::argb32Premultiplied);
    platform::setPixel(colour, 0, 0, {255, 255, 255, 255});
    platform::setPixel(colour, 1, 0, {255, 255, 255, 0});
    EXPECT_EQ(SubjectMaskCompositor::bytes(colour), (std::vector<std::uint8_t>{255, 0}));
    EXPECT_FALSE(SubjectMaskCompositor::bytes(platform::Image()));
}

TEST(SubjectMaskCompositorTest, RenderWarnsAndDrawsTheOriginalWhenTheMaskCannotBeUsed) {
    const platform::Image picture = opaque(200, 100);
    const auto [unchanged, none] =
        SubjectMaskCompositor::applying(liftedDocument(200, 100, std::nullopt), picture, {});
    EXPECT_EQ(unchanged.pixels(), picture.pixels());
    EXPECT_TRUE(none.empty());

    const auto [missing, notSupplied] =
        SubjectMaskCompositor::applying(liftedDocument(200, 100, "assets/mask.png"), picture, {});
    EXPECT_EQ(missing.pixels(), picture.pixels());
    ASSERT_EQ(notSupplied.size(), 1u);
    EXPECT_EQ(notSupplied[0].code, "missing_asset");
    EXPECT_EQ(notSupplied[0].message,
              "the subject mask 'assets/mask.png' was not supplied; the background shows");

    RenderOptions options = RenderOptions::defaults();
    options.assets["assets/mask.png"] = maskOf(100, 50, 255);
    const auto [wrong, sizeWarning] = SubjectMaskCompositor::applying(
        liftedDocument(200, 100, "assets/mask.png"), picture, options);
    EXPECT_EQ(wrong.pixels(), picture.pixels());
    ASSERT_EQ(sizeWarning.size(), 1u);
    EXPECT_EQ(sizeWarning[0].message, "the subject mask 'assets/mask.png' is 100x50 but the image "
                                      "is 200x100; the background shows");
}

TEST(SubjectMaskCompositorTest, RenderShowsTheBackgroundAroundTheSubject) {
    Document document = liftedDocument(40, 20, "assets/mask.png");
    document.canvas.background = CanvasBackground::solid({0, 0, 255, 255});
    document.canvas.padding = 10;
    std::vector<std::uint8_t> levels(40 * 20, 0);
    for (int y = 0; y < 20; ++y)
        for (int x = 20; x < 40; ++x) levels[std::size_t(y * 40 + x)] = 255;
    RenderOptions options = RenderOptions::defaults();
    options.assets["assets/mask.png"] = *SubjectMaskCompositor::grayImage(levels, 40, 20);
    const RenderResult result =
        DocumentRenderer::render(document, testPicture(40, 20), nullptr, options);
    EXPECT_TRUE(result.warnings.empty());
    EXPECT_EQ(platform::pixelAt(result.image, 15, 20), (platform::RGBA8{0, 0, 255, 255}));
    EXPECT_NE(platform::pixelAt(result.image, 45, 20), (platform::RGBA8{0, 0, 255, 255}));
}

} // namespace
} // namespace vorn
