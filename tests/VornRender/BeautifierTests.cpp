#include "VornRender/Beautifier.hpp"

#include "RenderFixtures.hpp"
#include "Support/ImageCompare.hpp"
#include "Support/VornErrorExpectations.hpp"
#include "VornCore/Image/ImageCodec.hpp"
#include "VornCore/VornError.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using platform::Image;
using platform::PixelFormat;
using platform::RGBA8;

// The test picture inside a transparent margin: left 10, top 6, right 14, bottom 8.
Image withMargins() {
    const Image picture = test::testPicture(96, 64);
    Image out(120, 78, PixelFormat::argb32Premultiplied);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 96; ++x)
            platform::setPixel(out, x + 10, y + 6, platform::pixelAt(picture, x, y));
    return out;
}

Image halves(RGBA8 left, RGBA8 right) {
    Image out(100, 60, PixelFormat::argb32Premultiplied);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x) platform::setPixel(out, x, y, x < 50 ? left : right);
    return out;
}

// No background, corners or shadow: the frame is transparent padding around the picture.
BeautifyLook bareLook() {
    BeautifyLook look = BeautifyLook::standard();
    look.background.reset();
    look.cornerRadius = 0;
    look.shadowRadius = 0;
    look.padding = 8;
    return look;
}

TEST(BeautifierTest, FramesABareCapture) {
    DocumentSource source;
    source.kind = DocumentSource::Kind::window;
    source.title = "Notes";
    const Document framed = Beautifier::document(withMargins(), 2, bareLook(), source);
    EXPECT_EQ(framed.canvas.width, 120);
    EXPECT_EQ(framed.canvas.height, 78);
    EXPECT_EQ(framed.canvas.scale, 2);
    EXPECT_EQ(framed.source, source);
    EXPECT_TRUE(framed.items.empty());
    EXPECT_TRUE(framed.metadata.isEmpty());
    EXPECT_EQ(framed.crop, (PixelRect{10, 6, 96, 64})); // trimmed to the opaque area
    EXPECT_EQ(framed.canvas.padding, 16);               // 8 points at scale 2

    EXPECT_EQ(Beautifier::document(withMargins(), 1, bareLook(), std::nullopt).source,
              std::nullopt);
}

TEST(BeautifierTest, NeverTrimsOrBalancesACroppedOrCutDocumentAgain) {
    Document cropped = test::documentOf(120, 78, {});
    cropped.crop = PixelRect{0, 0, 60, 40};
    EXPECT_EQ(Beautifier::applying(bareLook(), cropped, withMargins()).crop, cropped.crop);

    Document cut = test::documentOf(120, 78, {});
    cut.canvas.cutouts.push_back(Cutout{Cutout::Axis::horizontal, 30, 40});
    EXPECT_EQ(Beautifier::applying(bareLook(), cut, withMargins()).crop, std::nullopt);

    // A plain document is trimmed as a bare capture is.
    EXPECT_EQ(Beautifier::applying(bareLook(), test::documentOf(120, 78, {}), withMargins()).crop,
              (PixelRect{10, 6, 96, 64}));
}

TEST(BeautifierTest, MatchesTheBackgroundToTheCropsEdges) {
    BeautifyLook matching = bareLook();
    matching.matchesBackground = true;
    const Image picture = halves({200, 30, 30, 255}, {30, 30, 200, 255});
    Document cropped = test::documentOf(100, 60, {});
    cropped.crop = PixelRect{60, 10, 30, 30}; // inside the blue half
    const Document framed = Beautifier::applying(matching, cropped, picture);
    ASSERT_TRUE(framed.canvas.background);
    const auto* gradient =
        std::get_if<CanvasBackground::Gradient>(&framed.canvas.background->value);
    ASSERT_TRUE(gradient);
    for (const RGBAColor& stop : gradient->colors) {
        EXPECT_LT(stop.red, 60);
        EXPECT_GT(stop.blue, 170);
    }
}

TEST(BeautifierTest, DecodesAssetFilesByReference) {
    const Image logo = test::testPicture(8, 8);
    const auto png = ImageCodec::encode(
        logo, ImageEncodeOptions{ImageFormat::png, 1, 1, ImageMetadataPolicy::strip});
    const auto decoded = Beautifier::decodedAssets(
        {{"watermark-a.png", png}, {"watermark-b.png", png}, {"notes.png", {1, 2, 3, 4}}});
    ASSERT_EQ(decoded.size(), 2u);
    EXPECT_EQ(decoded.at("assets/watermark-a.png").width(), 8);
    EXPECT_TRUE(decoded.count("assets/watermark-b.png"));
}

TEST(BeautifierTest, RendersAFramedCapture) {
    const RenderResult result = Beautifier::render(withMargins(), 1, bareLook());
    ASSERT_EQ(result.image.width(), 96 + 16);
    ASSERT_EQ(result.image.height(), 64 + 16);
    EXPECT_EQ(platform::pixelAt(result.image, 3, 3).a, 0);
    EXPECT_EQ(platform::pixelAt(result.image, 8, 8),
              platform::pixelAt(test::testPicture(96, 64), 0, 0));
    test::expectMatchesGolden(result.image, "render/beautified", 2, 0);

    // Too large for the renderer: its error comes through unchanged.
    test::expectVornError(
        [&] {
            Beautifier::render(Image(40000, 2, PixelFormat::argb32Premultiplied), 1, bareLook());
        },
        VornError::Code::invalidArgument, ::testing::HasSubstr("is too large"));
}

} // namespace
} // namespace vorn
