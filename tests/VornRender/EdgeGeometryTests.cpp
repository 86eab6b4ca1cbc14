#include "VornRender/EdgeGeometry.hpp"

#include "Platform/Graphics/GraphicsContext.hpp"
#include "RenderFixtures.hpp"
#include "Support/ImageCompare.hpp"
#include "VornRender/DocumentRenderer.hpp"
#include "VornRender/WorkingColorSpace.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace vorn {
namespace {

using platform::Path;
using platform::PathElement;
using platform::Point;
using platform::Rect;

std::vector<Point> pointsOf(const Path& path) {
    std::vector<Point> points;
    for (const PathElement& element : path.elements())
        if (element.kind != PathElement::Kind::closeSubpath) points.push_back(element.points[0]);
    return points;
}

TEST(EdgeGeometryTest, TornOutlineDependsOnlyOnTheSize) {
    const Path atOrigin = EdgeGeometry::tornPath({0, 0, 400, 300}, EdgeSides::all, 24);
    const Path shifted = EdgeGeometry::tornPath({48, 48, 400, 300}, EdgeSides::all, 24);
    EXPECT_EQ(atOrigin.transformed(platform::AffineTransform::translation(48, 48)), shifted);
    EXPECT_EQ(atOrigin, EdgeGeometry::tornPath({0, 0, 400, 300}, EdgeSides::all, 24));

    const Path taller = EdgeGeometry::tornPath({0, 0, 400, 301}, EdgeSides::all, 24);
    // The first tooth of the top side already lands elsewhere.
    EXPECT_NE(pointsOf(atOrigin)[1], pointsOf(taller)[1]);
    EXPECT_EQ(atOrigin.elements().back().kind, PathElement::Kind::closeSubpath);
}

TEST(EdgeGeometryTest, TeethBiteInwardsByTurnsWithinTheAmplitude) {
    // Jaggedness 200 on 100 × 60: amplitude 15 (a quarter of 60), step 16.5.
    const Path path = EdgeGeometry::tornPath({0, 0, 100, 60}, EdgeSides::top, 200);
    const std::vector<Point> points = pointsOf(path);
    ASSERT_GE(points.size(), 6u);
    EXPECT_EQ(points.front(), (Point{0, 0}));

    double previousX = 0;
    std::size_t index = 1;
    for (; points[index].x < 100; ++index) {
        const Point point = points[index];
        const double gap = point.x - previousX;
        EXPECT_GE(gap, 0.6 * 16.5 - 1e-9);
        EXPECT_LE(gap, 1.4 * 16.5 + 1e-9);
        if (index % 2 == 1) { // teeth
            EXPECT_GE(point.y, 0.45 * 15 - 1e-9);
            EXPECT_LE(point.y, 15 + 1e-9);
        } else { // notches
            EXPECT_GE(point.y, 0);
            EXPECT_LE(point.y, 0.12 * 15 + 1e-9);
        }
        previousX = point.x;
    }
    // The side ends exactly on the corner; the other sides are straight.
    EXPECT_EQ(points[index], (Point{100, 0}));
    ASSERT_EQ(points.size(), index + 4);
    EXPECT_EQ(points[index + 1], (Point{100, 60}));
    EXPECT_EQ(points[index + 2], (Point{0, 60}));
    EXPECT_EQ(points[index + 3], (Point{0, 0}));
}

TEST(EdgeGeometryTest, UntornSidesStayStraight) {
    const Rect rect{10, 20, 200, 120};
    const Path path =
        EdgeGeometry::tornPath(rect, EdgeSides{EdgeSides::top, EdgeSides::bottom}, 12);
    for (const Point point : pointsOf(path)) {
        const bool nearTop = point.y >= 20 && point.y <= 32 + 1e-9;
        const bool nearBottom = point.y >= 128 - 1e-9 && point.y <= 140;
        EXPECT_TRUE(nearTop || nearBottom) << point.x << ", " << point.y;
        EXPECT_GE(point.x, 10);
        EXPECT_LE(point.x, 210);
    }
    // No sides: the plain rectangle.
    EXPECT_EQ(pointsOf(EdgeGeometry::tornPath(rect, EdgeSides{}, 12)),
              (std::vector<Point>{{10, 20}, {210, 20}, {210, 140}, {10, 140}, {10, 20}}));
}

TEST(EdgeGeometryTest, FadeMaskEasesTowardsTheListedSides) {
    const auto mask = EdgeGeometry::fadeMask({100, 100}, EdgeSides::all, 10, 1);
    ASSERT_TRUE(mask);
    ASSERT_EQ(mask->width(), 100);
    ASSERT_EQ(mask->height(), 100);
    EXPECT_EQ(mask->format(), platform::PixelFormat::a8);
    const std::vector<int> expected{2, 15, 40, 72, 108, 147, 183, 215, 240, 253};
    for (int row = 0; row < 10; ++row) {
        EXPECT_EQ(mask->row(row)[50], expected[std::size_t(row)]) << "row " << row;
        EXPECT_EQ(mask->row(99 - row)[50], expected[std::size_t(row)]) << "row from bottom " << row;
    }
    for (int row = 10; row < 90; ++row) EXPECT_EQ(mask->row(row)[50], 255) << "row " << row;
    EXPECT_EQ(mask->row(0)[0], 2);

    // Scale multiplies both the size and the width; no sides give all white.
    const auto half = EdgeGeometry::fadeMask({100, 41}, EdgeSides::left, 10, 0.5);
    ASSERT_TRUE(half);
    EXPECT_EQ(half->width(), 50);
    EXPECT_EQ(half->height(), 21);
    EXPECT_EQ(half->row(10)[0], 7); // t = 0.5 / 5: 0.01 × 2.8 × 255
    EXPECT_EQ(half->row(10)[49], 255);
    const auto plain = EdgeGeometry::fadeMask({7, 3}, EdgeSides{}, 10, 1);
    ASSERT_TRUE(plain);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x) EXPECT_EQ(plain->row(y)[x], 255);
}

Document framed(std::int64_t width, std::int64_t height) {
    return test::documentOf(width, height, {});
}

TEST(EdgeOverlayTest, NoOverlayWithoutEdgesOrWithALiftedSubject) {
    EXPECT_FALSE(DocumentRenderer::edgeOverlay(framed(200, 100), 100));
    Document lifted = framed(200, 100);
    lifted.canvas.edgeEffect = EdgeEffect::torn();
    lifted.canvas.subject = CanvasSubject(CanvasSubject::Method::transparent);
    EXPECT_FALSE(DocumentRenderer::edgeOverlay(lifted, 100));
    Document zeroBorder = framed(200, 100);
    zeroBorder.canvas.border = CanvasBorder{0, CanvasBorder::defaultColor};
    EXPECT_FALSE(DocumentRenderer::edgeOverlay(zeroBorder, 100));
}

TEST(EdgeOverlayTest, BorderOnlyCanvasHasNoMask) {
    Document document = framed(200, 100);
    document.canvas.border = CanvasBorder{4, RGBAColor(255, 0, 0, 255)};
    const auto overlay = DocumentRenderer::edgeOverlay(document, 400);
    ASSERT_TRUE(overlay);
    EXPECT_FALSE(overlay->mask);
    ASSERT_TRUE(overlay->border);
    EXPECT_EQ(overlay->border->width(), 200);
    EXPECT_EQ(platform::pixelAt(*overlay->border, 1, 50), (platform::RGBA8{255, 0, 0, 255}));
    EXPECT_EQ(platform::pixelAt(*overlay->border, 100, 98), (platform::RGBA8{255, 0, 0, 255}));
    EXPECT_EQ(platform::pixelAt(*overlay->border, 5, 50).a, 0);
    EXPECT_EQ(platform::pixelAt(*overlay->border, 100, 50).a, 0);

    document.canvas.border->color = RGBAColor(255, 0, 0, 0);
    const auto clear = DocumentRenderer::edgeOverlay(document, 400);
    ASSERT_TRUE(clear && clear->border);
    for (int y = 0; y < clear->border->height(); ++y)
        for (int x = 0; x < clear->border->width(); ++x)
            ASSERT_EQ(platform::pixelAt(*clear->border, x, y).a, 0);
}

TEST(EdgeOverlayTest, ScalesDownToTheLongerSideButNeverUp) {
    Document document = framed(5000, 3000);
    document.crop = PixelRect{100, 100, 4000, 2000};
    document.canvas.edgeEffect = EdgeEffect::fade(EdgeSides::all, 48);
    document.canvas.border = CanvasBorder{2, CanvasBorder::defaultColor};
    const struct {
        std::int64_t maxDimension;
        int width, height;
    } cases[] = {{1000, 1000, 500}, {8000, 4000, 2000}};
    for (const auto& c : cases) {
        const auto overlay = DocumentRenderer::edgeOverlay(document, c.maxDimension);
        ASSERT_TRUE(overlay && overlay->mask && overlay->border) << c.maxDimension;
        EXPECT_EQ(overlay->mask->width(), c.width);
        EXPECT_EQ(overlay->mask->height(), c.height);
        EXPECT_EQ(overlay->border->width(), c.width);
        EXPECT_EQ(overlay->border->height(), c.height);
    }
}

TEST(EdgeOverlayTest, MaskShowsTheTornOrFadedOutline) {
    Document torn = framed(400, 300);
    torn.canvas.edgeEffect = EdgeEffect::torn(EdgeSides::bottom, 24);
    const auto tornOverlay = DocumentRenderer::edgeOverlay(torn, 400);
    ASSERT_TRUE(tornOverlay && tornOverlay->mask);
    const platform::Image& tornMask = *tornOverlay->mask;
    EXPECT_EQ(tornMask.row(150)[200], 255);
    EXPECT_EQ(tornMask.row(0)[0], 255); // untorn top corner, no radius
    EXPECT_EQ(tornMask.row(299)[1], 0); // the first tooth bites the bottom-left corner away
    EXPECT_FALSE(tornOverlay->border);

    Document faded = framed(200, 200);
    faded.canvas.edgeEffect = EdgeEffect::fade(EdgeSides::left, 20);
    faded.canvas.cornerRadius = 30;
    const auto fadedOverlay = DocumentRenderer::edgeOverlay(faded, 100);
    ASSERT_TRUE(fadedOverlay && fadedOverlay->mask);
    const platform::Image& fadedMask = *fadedOverlay->mask;
    ASSERT_EQ(fadedMask.width(), 100);
    EXPECT_LT(fadedMask.row(50)[1], 40);
    EXPECT_GT(fadedMask.row(50)[5], 100);
    EXPECT_LT(fadedMask.row(50)[5], 250);
    EXPECT_EQ(fadedMask.row(50)[60], 255);
    EXPECT_EQ(fadedMask.row(0)[99], 0); // the rounded corner
}

TEST(EdgeOverlayTest, DrawsTornEdgesWithTheirBorder) {
    Document document = framed(240, 160);
    document.canvas.edgeEffect = EdgeEffect::torn(EdgeSides{EdgeSides::top, EdgeSides::bottom}, 10);
    document.canvas.border = CanvasBorder{3, RGBAColor(20, 90, 200, 255)};
    const auto overlay = DocumentRenderer::edgeOverlay(document, 240);
    ASSERT_TRUE(overlay && overlay->mask && overlay->border);
    test::expectMatchesGolden(*overlay->mask, "render/edge-mask", 2, 0);
    test::expectMatchesGolden(*overlay->border, "render/edge-border", 2, 0);
}

// Renders of a 120 × 80 picture on a 12-pixel frame of plain colour, without rounded corners,
// so that everything an edge effect changes lies in a band along its side.
constexpr int edgePadding = 12, edgeWidth = 120, edgeHeight = 80;
const RGBAColor edgeBackground(90, 110, 140, 255);
const RGBAColor edgeBorderColor(255, 0, 255, 255);

Document edged(std::optional<EdgeEffect> effect, bool bordered) {
    Document document = test::documentOf(edgeWidth, edgeHeight, {});
    document.canvas.padding = edgePadding;
    document.canvas.background = CanvasBackground::solid(edgeBackground);
    document.canvas.edgeEffect = effect;
    if (bordered) document.canvas.border = CanvasBorder{3, edgeBorderColor};
    return document;
}

platform::Image renderedEdge(const Document& document, RenderOptions options = {}) {
    return DocumentRenderer::render(document, test::testPicture(edgeWidth, edgeHeight), nullptr,
                                    options)
        .image;
}

// The output pixel `depth` pixels in from the image's edge on `side`, `along` pixels from the
// side's first corner (left or top).
platform::RGBA8 pixelInFrom(const platform::Image& image, EdgeSides side, int along, int depth) {
    if (side == EdgeSides::top)
        return platform::pixelAt(image, edgePadding + along, edgePadding + depth);
    if (side == EdgeSides::bottom)
        return platform::pixelAt(image, edgePadding + along, edgePadding + edgeHeight - 1 - depth);
    if (side == EdgeSides::left)
        return platform::pixelAt(image, edgePadding + depth, edgePadding + along);
    return platform::pixelAt(image, edgePadding + edgeWidth - 1 - depth, edgePadding + along);
}

// How far in from `side` the pixel lies; the frame's padding counts as depth below 0.
int depthFrom(EdgeSides side, int x, int y) {
    if (side == EdgeSides::top) return y - edgePadding;
    if (side == EdgeSides::bottom) return edgePadding + edgeHeight - 1 - y;
    if (side == EdgeSides::left) return x - edgePadding;
    return edgePadding + edgeWidth - 1 - x;
}

bool near(const platform::RGBA8& pixel, const RGBAColor& color, int tolerance) {
    return std::abs(pixel.r - color.red) <= tolerance &&
           std::abs(pixel.g - color.green) <= tolerance &&
           std::abs(pixel.b - color.blue) <= tolerance;
}

// The deepest any pixel differing from `plain` lies from `side`.
int deepestChange(const platform::Image& image, const platform::Image& plain, EdgeSides side) {
    int deepest = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (platform::pixelAt(image, x, y) != platform::pixelAt(plain, x, y))
                deepest = std::max(deepest, depthFrom(side, x, y));
    return deepest;
}

const struct EdgeSide {
    EdgeSides side;
    int length; // of the side, in pixels
    const char* name;
} edgeSides[] = {
    {EdgeSides::top, edgeWidth, "top"},
    {EdgeSides::right, edgeHeight, "right"},
    {EdgeSides::bottom, edgeWidth, "bottom"},
    {EdgeSides::left, edgeHeight, "left"},
};

TEST(EdgeRenderTest, TearsEachSideWithTheBorderOnTheTornOutline) {
    const double jaggedness = 10, border = 3;
    const platform::Image plain = renderedEdge(edged(std::nullopt, true));
    for (const EdgeSide& side : edgeSides) {
        SCOPED_TRACE(side.name);
        const platform::Image torn =
            renderedEdge(edged(EdgeEffect::torn(side.side, jaggedness), true));
        // Nothing changes away from the torn side: teeth and border stay within its band.
        EXPECT_LE(deepestChange(torn, plain, side.side), int(jaggedness + border) + 1);
        // Walking in from the frame, the border is met first wherever the tear runs, so its
        // depth follows the teeth instead of the straight edge.
        int shallowest = 1000, deepest = -1;
        for (int along = 6; along < side.length - 6; ++along) {
            int depth = 0;
            while (depth < 20 &&
                   !near(pixelInFrom(torn, side.side, along, depth), edgeBorderColor, 40))
                ++depth;
            ASSERT_LT(depth, 20) << along;
            // In front of it only the frame's background shows, where a tooth bit the image
            // away (the pixel next to the border may blend the two).
            for (int before = 0; before + 1 < depth; ++before)
                EXPECT_TRUE(near(pixelInFrom(torn, side.side, along, before), edgeBackground, 8))
                    << along << " " << before;
            shallowest = std::min(shallowest, depth);
            deepest = std::max(deepest, depth);
        }
        EXPECT_GE(deepest - shallowest, 4);
    }
}

TEST(EdgeRenderTest, FadesEachSideIntoTheBackground) {
    const double width = 24;
    const platform::Image plain = renderedEdge(edged(std::nullopt, false));
    for (const EdgeSide& side : edgeSides) {
        SCOPED_TRACE(side.name);
        const platform::Image faded =
            renderedEdge(edged(EdgeEffect::fade(side.side, width), false));
        EXPECT_LE(deepestChange(faded, plain, side.side), int(width));
        const int middle = side.length / 2;
        // At the edge the image has all but faded out; a fade width in, it is untouched.
        EXPECT_TRUE(near(pixelInFrom(faded, side.side, middle, 0), edgeBackground, 6));
        EXPECT_FALSE(near(pixelInFrom(faded, side.side, middle, 8), edgeBackground, 6));
        EXPECT_EQ(pixelInFrom(faded, side.side, middle, int(width)),
                  pixelInFrom(plain, side.side, middle, int(width)));
    }
}

TEST(EdgeRenderTest, DrawsEveryEdgeEffectIntoTheRender) {
    // One row of torn sides with their border, one of faded sides.
    const int cellWidth = edgeWidth + 2 * edgePadding, cellHeight = edgeHeight + 2 * edgePadding;
    platform::GraphicsContext sheet(4 * cellWidth, 2 * cellHeight);
    for (std::size_t column = 0; column < std::size(edgeSides); ++column) {
        const EdgeSides side = edgeSides[column].side;
        const double x = double(column) * cellWidth;
        sheet.drawImage(renderedEdge(edged(EdgeEffect::torn(side, 10), true)),
                        {x, 0, double(cellWidth), double(cellHeight)});
        sheet.drawImage(renderedEdge(edged(EdgeEffect::fade(side, 24), false)),
                        {x, double(cellHeight), double(cellWidth), double(cellHeight)});
    }
    test::expectMatchesGolden(sheet.makeImage(), "render/edge-effects", 2, 0);
}

TEST(EdgeRenderTest, ShowsEdgesOnlyWhereTheFrameIsDrawn) {
    const Document torn = edged(EdgeEffect::torn(EdgeSides::all, 10), true);
    const Document faded = edged(EdgeEffect::fade(EdgeSides::all, 24), false);
    RenderOptions unframed;
    unframed.drawsFrame = false;
    EXPECT_EQ(test::compareImages(renderedEdge(torn, unframed),
                                  renderedEdge(edged(std::nullopt, true), unframed), 0)
                  .differingPixels,
              0);
    EXPECT_EQ(test::compareImages(renderedEdge(faded, unframed),
                                  renderedEdge(edged(std::nullopt, false), unframed), 0)
                  .differingPixels,
              0);

    // A thumbnail is a render like any other: its corner has faded into the background.
    const platform::Image thumbnail =
        DocumentRenderer::thumbnail(faded, test::testPicture(edgeWidth, edgeHeight), nullptr, {},
                                    72)
            .image;
    ASSERT_EQ(thumbnail.width(), 72);
    EXPECT_TRUE(near(platform::pixelAt(thumbnail, 6, 6), edgeBackground, 6));
    EXPECT_FALSE(near(platform::pixelAt(thumbnail, 36, 26), edgeBackground, 6));
}

TEST(WorkingColorSpaceTest, PicksDisplayP3ForWideImagesAndSRGBOtherwise) {
    using Kind = platform::ColorSpace::Kind;
    const struct {
        Kind kind;
        platform::ColorSpaceName expected;
    } cases[] = {
        {Kind::sRGB, platform::ColorSpaceName::sRGB},
        {Kind::displayP3, platform::ColorSpaceName::displayP3},
        {Kind::grey, platform::ColorSpaceName::sRGB},
        {Kind::other, platform::ColorSpaceName::sRGB},
        {Kind::otherRGB, platform::ColorSpaceName::sRGB},
    };
    for (const auto& c : cases) {
        platform::ColorSpace space;
        space.kind = c.kind;
        const platform::Image image(2, 2, platform::PixelFormat::argb32Premultiplied, space);
        EXPECT_EQ(WorkingColorSpace::forImage(image), c.expected) << int(c.kind);
    }
}

} // namespace
} // namespace vorn
