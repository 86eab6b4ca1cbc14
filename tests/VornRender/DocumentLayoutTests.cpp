#include "VornRender/DocumentLayout.hpp"

#include "Support/VornErrorExpectations.hpp"
#include "VornCore/VornError.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vorn {
namespace {

Document documentOf(std::int64_t width, std::int64_t height,
                    std::optional<PixelRect> crop = std::nullopt, double padding = 0) {
    DocumentCanvas canvas;
    canvas.width = width;
    canvas.height = height;
    canvas.padding = padding;
    return Document(canvas, std::nullopt, crop);
}

RenderOptions scaled(double scale, bool drawsFrame = true) {
    RenderOptions options;
    options.scale = scale;
    options.drawsFrame = drawsFrame;
    return options;
}

void expectRefusal(const Document& document, std::optional<PixelSize> original,
                   const RenderOptions& options, const std::string& message) {
    test::expectVornError([&] { DocumentLayout::makeLayout(document, original, options); },
                          VornError::Code::invalidArgument, message);
}

TEST(DocumentLayoutTest, RefusesBadInputForTheWholeRender) {
    expectRefusal(documentOf(1000, 801), PixelSize{1000, 800}, {},
                  "original image is 1000x800 but the canvas is 1000x801");
    for (const double scale : {0.0, -1.0, double(INFINITY), double(NAN)}) {
        SCOPED_TRACE(scale);
        expectRefusal(documentOf(10, 10), std::nullopt, scaled(scale),
                      "render scale must be positive");
    }
    expectRefusal(documentOf(100, 100, PixelRect{200, 200, 10, 10}), std::nullopt, {},
                  "crop (200.0, 200.0, 10.0, 10.0) does not overlap the 100x100 image");
    expectRefusal(documentOf(100, 100, PixelRect{NAN, 0, 10, 10}), std::nullopt, {},
                  "crop (nan, 0.0, 10.0, 10.0) does not overlap the 100x100 image");
}

TEST(DocumentLayoutTest, RefusesOutputsBeyondTheLimitsBeforeAnyPixels) {
    struct Case {
        std::int64_t width, height;
        const char* message; // nullptr: passes
    };
    const Case cases[] = {
        {32768, 8192, nullptr},
        {16384, 16384, nullptr},
        {32769, 100, "output of 32769x100 pixels is too large"},
        {20000, 20000, "output of 20000x20000 pixels is too large"},
        {32768, 8193, "output of 32768x8193 pixels is too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message ? c.message : "passes");
        if (c.message) {
            expectRefusal(documentOf(c.width, c.height), std::nullopt, {}, c.message);
        } else {
            const auto layout = DocumentLayout::outputLayout(documentOf(c.width, c.height), {});
            EXPECT_EQ(layout.outputSize, (PixelSize{c.width, c.height}));
        }
    }
    // A scale so large that the size is no longer a number is refused, not crashed on.
    EXPECT_THROW(DocumentLayout::outputLayout(documentOf(10, 10), scaled(1e308)), VornError);
}

TEST(DocumentLayoutTest, ClampsCropsWithAWarningButRoundsSilently) {
    const auto [clamped, warnings] = DocumentLayout::makeLayout(
        documentOf(100, 100, PixelRect{-10, -10, 50, 50}), PixelSize{100, 100}, {});
    EXPECT_EQ(clamped.crop, (PixelRect{0, 0, 40, 40}));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0],
              (RenderWarning{"crop_clamped", std::nullopt,
                             "crop (-10.0, -10.0, 50.0, 50.0) extends past the image; clamped to "
                             "(0.0, 0.0, 40.0, 40.0)"}));

    const auto [rounded, none] = DocumentLayout::makeLayout(
        documentOf(100, 100, PixelRect{10.4, 10.6, 20.2, 20.2}), std::nullopt, {});
    EXPECT_EQ(rounded.crop, (PixelRect{10, 11, 21, 20}));
    EXPECT_TRUE(none.empty());

    RenderOptions ignoring;
    ignoring.appliesCrop = false;
    EXPECT_EQ(
        DocumentLayout::outputLayout(documentOf(100, 100, PixelRect{200, 200, 1, 1}), ignoring)
            .crop,
        (PixelRect{0, 0, 100, 100}));
}

TEST(DocumentLayoutTest, LaysTheFrameOutAroundTheCrop) {
    const auto document = documentOf(200, 100, PixelRect{0, 0, 100, 50}, 20);
    const auto framed = DocumentLayout::outputLayout(document, scaled(2));
    EXPECT_EQ(framed.outputSize, (PixelSize{280, 180}));
    EXPECT_EQ(framed.imageOrigin, (PixelPoint{20, 20}));
    EXPECT_EQ(framed.frameWidth, 140);
    EXPECT_EQ(framed.frameHeight, 90);
    EXPECT_EQ(framed.padding, 20);
    EXPECT_EQ(framed.pixelsPerPoint, 2);

    const auto bare = DocumentLayout::outputLayout(document, scaled(2, false));
    EXPECT_EQ(bare.outputSize, (PixelSize{200, 100}));
    EXPECT_EQ(bare.padding, 0);

    // A tiny frame at a tiny scale still has one pixel.
    EXPECT_EQ(DocumentLayout::outputLayout(documentOf(2, 2), scaled(0.01)).outputSize,
              (PixelSize{1, 1}));
}

TEST(DocumentLayoutTest, WholePixelCropsStayInsideTheCanvas) {
    EXPECT_EQ(DocumentLayout::wholePixelCrop({99.7, 99.7, 0.1, 0.1}, 100, 100),
              (PixelRect{99, 99, 1, 1}));
    EXPECT_EQ(DocumentLayout::wholePixelCrop({30, 40, -20, -20}, 100, 100),
              (PixelRect{10, 20, 20, 20}));
    EXPECT_EQ(DocumentLayout::itemFitRect(documentOf(100, 100, PixelRect{-5, 10, 50, 500})),
              (PixelRect{0, 10, 45, 90}));
    EXPECT_EQ(DocumentLayout::itemFitRect(documentOf(100, 100, PixelRect{500, 0, 5, 5})),
              (PixelRect{0, 0, 100, 100}));
}

TEST(DocumentLayoutTest, CutOutsShrinkTheContentDocument) {
    auto document = documentOf(100, 200);
    Cutout cutout;
    cutout.axis = Cutout::Axis::horizontal;
    cutout.from = 50;
    cutout.to = 80;
    document.canvas.cutouts = {cutout};
    const auto content = DocumentLayout::contentDocument(document);
    EXPECT_TRUE(content.canvas.cutouts.empty());
    EXPECT_EQ(content.canvas.pixelSize(), document.canvas.contentSize());
    EXPECT_NE(content.canvas.pixelSize(), document.canvas.pixelSize());
    EXPECT_EQ(DocumentLayout::outputLayout(document, {}).outputSize, document.canvas.contentSize());
}

} // namespace
} // namespace vorn
