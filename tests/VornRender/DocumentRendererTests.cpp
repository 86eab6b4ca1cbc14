#include "VornRender/DocumentRenderer.hpp"

#include "RenderFixtures.hpp"
#include "Support/GoldenRender.hpp"
#include "Support/ImageCompare.hpp"
#include "VornCore/Image/ImageCodec.hpp"
#include "VornCore/VornError.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace vorn {
namespace {

using platform::Image;
using platform::PixelFormat;
using platform::RGBA8;
using test::documentOf;
using test::testPicture;

std::string failureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const VornError& error) {
        return error.code().rawValue() + ": " + error.message();
    }
    return "no failure";
}

// Every effect kind once, with a blur after the redaction it crosses.
Document effectsDocument() {
    Style translucent;
    translucent.opacity = 0.8;
    // The loupe's standard drop shadow is turned off: this picture shows the effects alone.
    Style flat;
    flat.shadow = Shadow{RGBAColor(0, 0, 0, 0), 0, 0, 0};
    return documentOf(
        160, 120,
        {
            Item("red", ItemRedact{Region::rect(10, 5, 70, 40), RGBAColor(20, 30, 200, 0)}),
            Item("blur", ItemBlur{Region::rect(30, 15, 50, 40), 4}),
            Item("loupe",
                 ItemMagnifier{Region::rect(100, 80, 20, 20), Region::rect(110, 20, 40, 40),
                               std::nullopt},
                 flat),
            Item("logo", ItemImage{"assets/logo.png", Region::rect(10, 70, 30, 30), 30},
                 translucent),
            Item("spot",
                 ItemSpotlight{Region::rect(60, 60, 50, 40), ItemSpotlight::Shape::ellipse, 0.5}),
        });
}

RenderOptions optionsWithLogo() {
    RenderOptions options;
    Image logo(8, 8, PixelFormat::argb32Premultiplied);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            platform::setPixel(logo, x, y,
                               (x + y) % 2 ? RGBA8{255, 200, 0, 255} : RGBA8{0, 0, 0, 0});
    options.assets["assets/logo.png"] = logo;
    return options;
}

TEST(DocumentRendererTest, RefusesBadInputBeforeDrawing) {
    const Image picture = testPicture(100, 80);
    const auto render = [&](const Document& document, const Image& original,
                            RenderOptions options) {
        return failureOf([&] { DocumentRenderer::render(document, original, nullptr, options); });
    };
    RenderOptions scaled;
    EXPECT_EQ(render(documentOf(100, 81, {}), picture, scaled),
              "invalid_argument: original image is 100x80 but the canvas is 100x81");
    for (const double scale : {0.0, -1.0, double(INFINITY), double(NAN)}) {
        scaled.scale = scale;
        EXPECT_EQ(render(documentOf(100, 80, {}), picture, scaled),
                  "invalid_argument: render scale must be positive")
            << scale;
    }
    Document cropped = documentOf(100, 80, {});
    cropped.crop = PixelRect{200, 200, 10, 10};
    EXPECT_EQ(
        render(cropped, picture, {}),
        "invalid_argument: crop (200.0, 200.0, 10.0, 10.0) does not overlap the 100x80 image");

    // A 100000 × 100000 request is refused from its layout alone: nothing that size is made.
    scaled.scale = 1000;
    EXPECT_EQ(render(documentOf(100, 100, {}), testPicture(100, 100), scaled),
              "invalid_argument: output of 100000x100000 pixels is too large");
    scaled.scale = 1e300;
    EXPECT_NE(render(documentOf(100, 100, {}), testPicture(100, 100), scaled), "no failure");

    EXPECT_EQ(failureOf([&] {
                  DocumentRenderer::thumbnail(documentOf(100, 80, {}), picture, nullptr, {}, 0);
              }),
              "invalid_argument: maxDimension must be positive");
}

TEST(DocumentRendererTest, DrawsEveryEffectKind) {
    const RenderResult result = test::expectRenderMatchesGolden(
        effectsDocument(), testPicture(160, 120), "render/effects", optionsWithLogo());
    EXPECT_EQ(result.image.width(), 160);
    ASSERT_EQ(result.resolvedItems.size(), 5u);

    // The blur crosses the redaction listed before it, yet shows only the redaction colour
    // there (dimmed by the spotlight like the rest of the redaction), fully opaque although the
    // colour has alpha 0.
    EXPECT_EQ(platform::pixelAt(result.image, 45, 22), platform::pixelAt(result.image, 15, 15));
    EXPECT_EQ(platform::pixelAt(result.image, 15, 15), (RGBA8{10, 15, 100, 255}));
    // Outside the spotlight's hole the picture is dimmed with black at half strength.
    const RGBA8 plain = platform::pixelAt(testPicture(160, 120), 150, 110);
    const RGBA8 dimmed = platform::pixelAt(result.image, 150, 110);
    EXPECT_NEAR(dimmed.r, plain.r / 2, 2);
    EXPECT_NEAR(dimmed.b, plain.b / 2, 2);
    // The soft hole's middle is barely dimmed.
    EXPECT_NEAR(platform::pixelAt(result.image, 85, 80).r,
                platform::pixelAt(testPicture(160, 120), 85, 80).r, 6);

    const ResolvedItem* loupe = result.item("loupe");
    ASSERT_TRUE(loupe);
    EXPECT_EQ(loupe->rects.at("display"), (PixelRect{110, 20, 40, 40}));
    EXPECT_EQ(loupe->rects.at("rect"), (PixelRect{100, 80, 20, 20}));
}

TEST(DocumentRendererTest, ItemProblemsBecomeWarningsAndNeverAbort) {
    Item arrow("arrow",
               ItemArrow{Position::at(0, 0), Position::at(10, 10), ItemArrow::Path::straight});
    Item hidden("hidden", ItemBlur{Region::rect(0, 0, 10, 10)});
    hidden.isHidden = true;
    const Document document = documentOf(
        100, 80,
        {
            Item("logo", ItemImage{"assets/logo.png", Region::rect(0, 0, 10, 10)}),
            Item("loupe", ItemMagnifier{Region::rect(0, 0, 10, 10), std::nullopt, std::nullopt}),
            Item("mosaic", ItemPixelate{Region::rect(0, 0, 30, 30), 3}),
            Item("empty", ItemRedact{Region::rect(5, 5, 0, 10)}),
            Item("anchored", ItemBlur{Region::anchored(VornAnchor::ocr("Total"))}),
            arrow,
            hidden,
        });
    const RenderResult result =
        DocumentRenderer::render(document, testPicture(100, 80), nullptr, {});
    const std::vector<RenderWarning> expected{
        {"missing_asset", "logo", "asset 'assets/logo.png' was not supplied"},
        {"invalid_geometry", "loupe", "a magnifier needs a display rect, a zoom, or both"},
        {"value_clamped", "mosaic", "pixelate block size 3.0 raised to the minimum 4.0"},
        {"invalid_geometry", "empty", "rect has zero size"},
        {"redaction_not_applied", "empty",
         "this redaction could not be placed, so whatever it was meant to cover is visible in the "
         "output"},
        {"anchor_not_resolved", "anchored",
         "the document uses anchors but no anchor resolver was given"},
    };
    EXPECT_EQ(result.warnings, expected);
    using Status = ResolvedItem::Status;
    const std::vector<Status> statuses{Status::skipped, Status::skipped, Status::drawn,
                                       Status::skipped, Status::skipped, Status::drawn,
                                       Status::hidden};
    ASSERT_EQ(result.resolvedItems.size(), statuses.size());
    for (std::size_t i = 0; i < statuses.size(); ++i)
        EXPECT_EQ(result.resolvedItems[i].status, statuses[i]) << i;
    EXPECT_EQ(result.item("hidden")->rects.at("rect"), (PixelRect{0, 0, 10, 10}));
    EXPECT_TRUE(result.item("logo")->rects.empty());
}

TEST(DocumentRendererTest, LaysTheOutputOutWithFrameAndCrop) {
    Document document = documentOf(100, 80, {Item("r", ItemRedact{Region::rect(20, 20, 10, 10)})});
    document.canvas.padding = 20;
    document.crop = PixelRect{-10, -10, 60, 50};
    RenderOptions options;
    options.scale = 2;
    const RenderResult framed =
        DocumentRenderer::render(document, testPicture(100, 80), nullptr, options);
    EXPECT_EQ(framed.layout.crop, (PixelRect{0, 0, 50, 40}));
    EXPECT_EQ(framed.image.width(), 180);
    EXPECT_EQ(framed.image.height(), 160);
    ASSERT_EQ(framed.warnings.size(), 1u);
    EXPECT_EQ(framed.warnings[0].code, "crop_clamped");
    // The image starts at the padding; the redaction lands at (20 + 20) × 2.
    EXPECT_EQ(platform::pixelAt(framed.image, 10, 10).a, 0);
    EXPECT_EQ(platform::pixelAt(framed.image, 81, 81), (RGBA8{0, 0, 0, 255}));
    EXPECT_EQ(DocumentRenderer::outputLayout(document, options), framed.layout);
}

TEST(DocumentRendererTest, RendersThumbnailsWithinTheirLongerSide) {
    const RenderResult thumb = DocumentRenderer::thumbnail(
        documentOf(400, 300, {Item("b", ItemBlur{Region::rect(0, 0, 100, 100)})}),
        testPicture(400, 300), nullptr, {}, 64);
    EXPECT_EQ(thumb.image.width(), 64);
    EXPECT_EQ(thumb.image.height(), 48);
    EXPECT_EQ(thumb.resolvedItems.size(), 1u);
}

TEST(DocumentRendererTest, EncodesWithTheMatteOnlyWhereTheFormatHasNoAlpha) {
    RenderResult result;
    result.image = Image(4, 4, PixelFormat::argb32Premultiplied); // transparent
    platform::setPixel(result.image, 0, 0, {255, 255, 255, 255});
    const auto jpeg =
        DocumentRenderer::encode(result, ImageFormat::jpeg, 0.95, RGBAColor(0, 0, 0, 0));
    const Image fromJPEG = ImageCodec::decode(jpeg, true);
    EXPECT_LT(platform::pixelAt(fromJPEG, 3, 3).r, 40);
    EXPECT_EQ(platform::pixelAt(fromJPEG, 3, 3).a, 255);
    const auto png =
        DocumentRenderer::encode(result, ImageFormat::png, 0.9, RGBAColor(0, 0, 0, 255));
    EXPECT_EQ(platform::pixelAt(ImageCodec::decode(png, true), 3, 3).a, 0);

    const Image flat = DocumentRenderer::flatten(result.image, RGBAColor(255, 0, 0, 0));
    EXPECT_EQ(flat.format(), PixelFormat::rgb24);
    EXPECT_EQ(platform::pixelAt(flat, 2, 2), (RGBA8{255, 0, 0, 255}));
}

TEST(DocumentRendererTest, RendersCutImagesAtTheirContentSize) {
    Document document = documentOf(100, 80, {Item("r", ItemRedact{Region::rect(0, 30, 10, 10)})});
    document.canvas.cutouts = {Cutout{Cutout::Axis::horizontal, 10, 30, Cutout::Edge::straight}};
    const Image picture = testPicture(100, 80);
    const RenderResult result = DocumentRenderer::render(document, picture, nullptr, {});
    EXPECT_EQ(result.image.height(), 60);
    EXPECT_EQ(platform::pixelAt(result.image, 50, 5), platform::pixelAt(picture, 50, 5));
    EXPECT_EQ(platform::pixelAt(result.image, 50, 15), platform::pixelAt(picture, 50, 35));
    EXPECT_EQ(platform::pixelAt(result.image, 5, 35), (RGBA8{0, 0, 0, 255}));
}

TEST(DocumentRendererTest, PlansNoWatermarkForACanvasWithoutOne) {
    const auto [plan, warnings] = DocumentRenderer::watermarkPlan(
        documentOf(100, 80, {}), testPicture(10, 10), nullptr, {}, 2);
    EXPECT_FALSE(plan);
    EXPECT_TRUE(warnings.empty());
}

TEST(DocumentRendererTest, RendersTheSameOnEightThreadsAtOnce) {
    Document document = effectsDocument();
    document.items.push_back(Item("mosaic", ItemPixelate{Region::rect(20, 60, 40, 30), 8, 20}));
    document.items.push_back(
        Item("secure", ItemBlur{Region::rect(90, 10, 40, 30), 6, 0, ItemBlurType::secure}));
    const Image picture = testPicture(160, 120);
    const RenderOptions options = optionsWithLogo();
    const RenderResult reference = DocumentRenderer::render(document, picture, nullptr, options);

    std::vector<Image> images(8);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 3; ++round)
                images[t] = DocumentRenderer::render(document, picture, nullptr, options).image;
        });
    for (auto& thread : threads) thread.join();
    for (const Image& image : images) {
        const auto difference = test::compareImages(image, reference.image, 0);
        EXPECT_TRUE(difference.sameShape);
        EXPECT_EQ(difference.differingPixels, 0);
    }
}

} // namespace
} // namespace vorn
