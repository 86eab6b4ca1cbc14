#include "VornRender/FloodFill.hpp"

#include "RenderFixtures.hpp"
#include "Support/GoldenRender.hpp"
#include "VornRender/DocumentRenderer.hpp"
#include "VornRender/FillLayers.hpp"
#include "VornRender/FloodFillCache.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace vorn {
namespace {

using platform::RGBA8;

constexpr RGBA8 white{255, 255, 255, 255};
constexpr RGBA8 black{0, 0, 0, 255};

// A picture drawn from rows of characters: '#' black, '.' white, 'g' grey 120, 'h' grey 124.
platform::Image picture(const std::vector<std::string>& rows) {
    platform::Image image(int(rows[0].size()), int(rows.size()),
                          platform::PixelFormat::argb32Premultiplied);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const char c = rows[y][x];
            const RGBA8 colour = c == '#'   ? black
                                 : c == 'g' ? RGBA8{120, 120, 120, 255}
                                 : c == 'h' ? RGBA8{124, 124, 124, 255}
                                            : white;
            platform::setPixel(image, x, y, colour);
        }
    return image;
}

platform::Image uniform(int width, int height, RGBA8 colour = white) {
    platform::Image image(width, height, platform::PixelFormat::argb32Premultiplied);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) platform::setPixel(image, x, y, colour);
    return image;
}

std::string maskRows(const FloodFillRegion& region) {
    std::string out;
    for (int y = 0; y < region.height; ++y) {
        for (int x = 0; x < region.width; ++x) out += region.isFilled(x, y) ? 'x' : '.';
        out += '\n';
    }
    return out;
}

TEST(FloodFillTest, ToleranceBecomesAPerChannelLimit) {
    const struct {
        double tolerance;
        int limit;
    } cases[] = {{0.5, 128}, {0.501, 128}, {0.51, 130}, {1, 255},     {7, 255},
                 {0, 0},     {-1, 0},      {NAN, 0},    {INFINITY, 0}};
    for (const auto& c : cases) EXPECT_EQ(FloodFill::limit(c.tolerance), c.limit) << c.tolerance;
}

TEST(FloodFillTest, ContiguousFillsTheSeedsSideConnectedAreaOnly) {
    const auto image = picture({"..#...", "..#...", "###...", "...#..", "...#.."});
    const auto region = FloodFill::region(image, {0.5, 0.5}, 0, true);
    ASSERT_TRUE(region);
    EXPECT_EQ(maskRows(*region), "xx....\nxx....\n......\n......\n......\n");
    EXPECT_EQ(region->bounds, (PixelRect{0, 0, 2, 2}));
    EXPECT_EQ(region->pixelCount, 4);

    // Black touches itself only at a corner between (2, 2) and (3, 3).
    const auto cornered = FloodFill::region(image, {2, 0}, 0, true);
    ASSERT_TRUE(cornered);
    EXPECT_EQ(cornered->pixelCount, 5);
    const auto global = FloodFill::region(image, {2, 0}, 0, false);
    ASSERT_TRUE(global);
    EXPECT_EQ(global->pixelCount, 7);
    EXPECT_EQ(global->bounds, (PixelRect{0, 0, 4, 5}));
}

TEST(FloodFillTest, ARingKeepsItsHoleAndTheBoundsCoverTheRing) {
    const auto image = picture({".....", ".###.", ".#.#.", ".###.", "....."});
    const auto ring = FloodFill::region(image, {1, 1}, 0, true);
    ASSERT_TRUE(ring);
    EXPECT_FALSE(ring->isFilled(2, 2));
    EXPECT_EQ(ring->bounds, (PixelRect{1, 1, 3, 3}));
    EXPECT_EQ(ring->pixelCount, 8);
    // The outside surrounds the ring: a snake-shaped search still reaches every side.
    const auto outside = FloodFill::region(image, {0, 0}, 0, true);
    ASSERT_TRUE(outside);
    EXPECT_EQ(outside->pixelCount, 16);
}

TEST(FloodFillTest, ToleranceDecidesWhichNearColoursJoin) {
    const auto image = picture({"gh#"});
    EXPECT_EQ(FloodFill::region(image, {0, 0}, 0, true)->pixelCount, 1);
    EXPECT_EQ(FloodFill::region(image, {0, 0}, NAN, true)->pixelCount, 1);
    EXPECT_EQ(FloodFill::region(image, {0, 0}, 4.0 / 255, true)->pixelCount, 2);
    EXPECT_EQ(FloodFill::region(image, {0, 0}, 1, true)->pixelCount, 3);
    EXPECT_EQ(FloodFill::region(image, {0, 0}, 1, false)->pixelCount, 3);
}

TEST(FloodFillTest, SeedsOutsideTheImageAndEmptyOrHugeImagesFindNothing) {
    const auto image = uniform(4, 3);
    EXPECT_TRUE(FloodFill::region(image, {3.5, 0}, 0, true));
    EXPECT_FALSE(FloodFill::region(image, {4, 0}, 0, true));
    EXPECT_FALSE(FloodFill::region(image, {-0.5, 0}, 0, true));
    EXPECT_FALSE(FloodFill::region(image, {NAN, 0}, 0, true));
    EXPECT_FALSE(FloodFill::region(platform::Image(), {0, 0}, 0, true));
    // The size check comes before any allocation.
    EXPECT_FALSE(FloodFill::searchable(100000, 100000));
    EXPECT_FALSE(FloodFill::searchable(0, 10));
    EXPECT_TRUE(FloodFill::searchable(16384, 16384));
}

TEST(FloodFillTest, NearnessProbesTwoRingsWithinTheGrownBounds) {
    platform::Image image = uniform(40, 40);
    platform::setPixel(image, 25, 20, black);
    const auto dot = FloodFill::region(image, {25, 20}, 0, true);
    ASSERT_TRUE(dot);
    EXPECT_TRUE(dot->isFilled({25.5, 20.5}, 0));
    EXPECT_FALSE(dot->isFilled({20.5, 20.5}, 0.9)); // looks only under the point
    EXPECT_TRUE(dot->isFilled({20.5, 20.5}, 10));   // the inner ring (distance 5) hits it
    EXPECT_FALSE(dot->isFilled({5, 20}, 10));       // farther than the radius from the bounds
    EXPECT_FALSE(dot->isFilled({NAN, 20}, 10));
}

TEST(FloodFillTest, CroppedMasksCopyOnlyTheRowsInside) {
    auto image = uniform(6, 4);
    platform::setPixel(image, 5, 3, black);
    const auto region = FloodFill::region(image, {0, 0}, 0, true);
    ASSERT_TRUE(region);
    EXPECT_FALSE(region->croppedMask({20, 20, 5, 5}));
    const auto whole = region->croppedMask({-10, -10, 26, 24});
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->pixels(), region->mask.pixels());
    const auto corner = region->croppedMask({4.5, 2.5, 1, 1});
    ASSERT_TRUE(corner);
    ASSERT_EQ(corner->width(), 2);
    ASSERT_EQ(corner->height(), 2);
    EXPECT_EQ(corner->row(0)[0], 255);
    EXPECT_EQ(corner->row(1)[1], 0);
}

TEST(FloodFillTest, BurningInPaintsOpaqueWhateverTheAlpha) {
    const auto image = uniform(10, 10);
    EXPECT_EQ(FloodFill::burningIn({}, image).pixels(), image.pixels());
    const auto burned =
        FloodFill::burningIn({{PixelRect{2, 3, 4, 2}, RGBAColor(255, 0, 0, 0)}}, image);
    EXPECT_EQ(platform::pixelAt(burned, 2, 3), (RGBA8{255, 0, 0, 255}));
    EXPECT_EQ(platform::pixelAt(burned, 5, 4), (RGBA8{255, 0, 0, 255}));
    EXPECT_EQ(platform::pixelAt(burned, 6, 4), white);
    EXPECT_EQ(platform::pixelAt(burned, 2, 5), white);
}

// --- The region cache and its sources.

FloodFillRegion regionOfBytes(int width, int height) {
    FloodFillRegion region;
    region.width = width;
    region.height = height;
    region.pixelCount = 1;
    return region;
}

TEST(FloodFillCacheTest, LimitsHaveFloorsAndOversizedRegionsEmptyTheCache) {
    const auto image = uniform(8, 8);
    FloodFillCache tiny(-5, 0);
    EXPECT_EQ(tiny.byteLimit(), 0);
    EXPECT_EQ(tiny.entryLimit(), 1);
    const auto key = *FloodFillCache::key(FillSource(image), {1, 1}, 0, true);
    tiny.store(regionOfBytes(8, 8), key);
    EXPECT_EQ(tiny.statistics(), (FloodFillCache::Statistics{0, 0, 0, 0}));
    tiny.store(std::nullopt, key);
    EXPECT_EQ(tiny.statistics(), (FloodFillCache::Statistics{0, 0, 1, 0}));

    FloodFillCache standard;
    standard.store(regionOfBytes(20000, 15729), key); // 300 MiB of mask
    EXPECT_EQ(standard.statistics().entries, 0);
    EXPECT_EQ(standard.statistics().bytes, 0);
}

TEST(FloodFillCacheTest, LeastRecentlyUsedEntryLeavesFirst) {
    const auto image = uniform(8, 8);
    FloodFillCache cache(FloodFillCache::defaultByteLimit, 3);
    const auto keyAt = [&](int x) {
        return *FloodFillCache::key(FillSource(image), {double(x), 0}, 0, true);
    };
    for (int x = 0; x < 3; ++x) cache.store(regionOfBytes(8, 8), keyAt(x));
    EXPECT_TRUE(cache.lookup(keyAt(0))); // protects the oldest
    cache.store(regionOfBytes(8, 8), keyAt(3));
    EXPECT_TRUE(cache.lookup(keyAt(0)));
    EXPECT_FALSE(cache.lookup(keyAt(1)));
    EXPECT_EQ(cache.statistics(), (FloodFillCache::Statistics{2, 1, 3, 192}));
    cache.removeAll();
    EXPECT_EQ(cache.statistics(), (FloodFillCache::Statistics{2, 1, 0, 0}));
}

TEST(FloodFillCacheTest, SeedPixelAndLimitShareEntriesAndFarSeedsBypass) {
    const auto image = uniform(20, 20);
    FloodFillCache cache;
    int searches = 0;
    const FillSource source(image);
    const auto make = [&] {
        ++searches;
        return image;
    };
    cache.region(source, make, {10.2, 5.9}, 0.5, true);
    cache.region(source, make, {10.9, 5.1}, 0.501, true);
    EXPECT_EQ(searches, 1);
    cache.region(source, make, {10.9, 5.1}, 0.51, true);
    EXPECT_EQ(searches, 2);
    const auto before = cache.statistics();
    EXPECT_FALSE(cache.region(source, make, {2e9, 0}, 0.5, true));
    EXPECT_EQ(searches, 3);
    EXPECT_EQ(cache.statistics(), before);
    // A cached none is returned without searching again.
    EXPECT_FALSE(cache.region(source, make, {50, 50}, 0, true));
    EXPECT_FALSE(cache.region(source, make, {50, 50}, 0, true));
    EXPECT_EQ(searches, 4);
}

TEST(FillSourceTest, NormalisesFieldsThatCannotChangeThePixels) {
    const auto image = uniform(4, 4);
    const auto samePixels = uniform(4, 4);
    EXPECT_EQ(FillSource(image, {}, 2), FillSource(image, {}, 3));
    EXPECT_EQ(FillSource(image, {}, 0, {}, {}, 2, PixelRect{0, 0, 1, 1}), FillSource(image));
    EXPECT_NE(FillSource(image), FillSource(samePixels));
    EXPECT_EQ(FillSource(image).hash(), FillSource(image, {}, 9).hash());
    const FillSource layered = FillSource(image).layered({}, 2, PixelRect{0, 0, 1, 1});
    EXPECT_EQ(layered, FillSource(image));

    const FillSource::Redaction redaction({PixelRect{10.4, 5, 2.2, 3}}, RGBAColor(255, 0, 0, 0));
    EXPECT_EQ(redaction.runs, (std::vector<PixelRect>{{10, 5, 3, 3}}));
    EXPECT_EQ(redaction.color, RGBAColor(255, 0, 0, 255));
}

// --- Layers and fill items.

Item hiddenItem(Item item) {
    item.isHidden = true;
    return item;
}

TEST(FillLayersTest, ChoosesTheItemsDrawnBeforeTheSearch) {
    const std::vector<Item> items{
        Item("rect", ItemRectangle{Region::rect(0, 0, 5, 5)}),
        hiddenItem(Item("hidden", ItemRectangle{Region::rect(0, 0, 5, 5)})),
        Item("blur", ItemBlur{Region::rect(0, 0, 5, 5)}),
        Item("redact", ItemRedact{Region::rect(0, 0, 5, 5)}),
        Item("spot", ItemSpotlight{Region::rect(0, 0, 5, 5)}),
        Item("fill", ItemFill{Position::at(1, 1)}),
        Item("spotAbove", ItemSpotlight{Region::rect(5, 5, 5, 5)}),
    };
    const auto ids = [](const std::vector<Item>& layers) {
        std::vector<std::string> out;
        for (const Item& item : layers) {
            out.push_back(item.id);
            EXPECT_FALSE(item.isHidden);
        }
        return out;
    };
    EXPECT_TRUE(FillLayers::below(0, items, true).empty());
    EXPECT_EQ(ids(FillLayers::below(5, items, false)),
              (std::vector<std::string>{"rect", "spot", "spotAbove"}));
    EXPECT_EQ(ids(FillLayers::below(5, items, true)),
              (std::vector<std::string>{"rect", "hidden", "spot", "spotAbove"}));
    EXPECT_EQ(ids(FillLayers::below(1, {items[0], items[6]}, false)),
              (std::vector<std::string>{"rect"}));
    EXPECT_EQ(ids(FillLayers::below(99, items, false)),
              (std::vector<std::string>{"rect", "spot", "fill", "spotAbove"}));

    const auto image = uniform(4, 4);
    EXPECT_EQ(
        FillLayers::image({}, image, std::nullopt, 1, nullptr, RenderOptions::editor()).pixels(),
        image.pixels());
}

Item fillAt(std::string id, double x, double y, RGBAColor colour, double tolerance = 0) {
    Style style;
    style.fill = colour;
    return Item(std::move(id), ItemFill{Position::at(x, y), tolerance, true}, style);
}

TEST(FillItemTest, FillsTheSeedsAreaAndReportsIt) {
    const auto image =
        picture({"..........", "..........", "##########", "..........", ".........."});
    const Document document =
        test::documentOf(10, 5, {fillAt("f", 3, 1, RGBAColor(255, 0, 0, 255))});
    const RenderResult result =
        DocumentRenderer::render(document, image, nullptr, RenderOptions::editor());
    ASSERT_TRUE(result.warnings.empty()) << result.warnings[0].description();
    const ResolvedItem& fill = *result.item("f");
    EXPECT_EQ(fill.rects.at("effect"), (PixelRect{0, 0, 10, 2}));
    EXPECT_EQ(fill.points.at("at"), (PixelPoint{3, 1}));
    EXPECT_EQ(platform::pixelAt(result.image, 9, 1), (RGBA8{255, 0, 0, 255}));
    EXPECT_EQ(platform::pixelAt(result.image, 9, 2), black);
    EXPECT_EQ(platform::pixelAt(result.image, 0, 3), white);
}

TEST(FillItemTest, SeedsOutsideAndMissingResolversAreReported) {
    const auto image = uniform(10, 10);
    Document document = test::documentOf(
        10, 10,
        {fillAt("out", 10, 5, RGBAColor(255, 0, 0, 255)),
         Item("anchored", ItemFill{Position::anchored(VornAnchor::ocr("Total"))})});
    const RenderResult result =
        DocumentRenderer::render(document, image, nullptr, RenderOptions::editor());
    ASSERT_EQ(result.warnings.size(), 2u);
    EXPECT_EQ(result.warnings[0],
              (RenderWarning{"invalid_geometry", std::nullopt,
                             "the fill's seed point is outside the image, so nothing was filled"}));
    EXPECT_EQ(result.warnings[1].code, "anchor_not_resolved");
    EXPECT_EQ(result.item("out")->bounds, (PixelRect{10, 5, 0, 0}));
    EXPECT_EQ(result.item("anchored")->status, ResolvedItem::Status::skipped);
}

TEST(FillItemTest, WarnsOnceWhenPaintingOverBlursBelowEvenAtOpacityZero) {
    const auto image = uniform(20, 20);
    Item transparent = fillAt("f", 5, 5, RGBAColor(255, 0, 0, 255));
    transparent.style->opacity = 0;
    const Document document =
        test::documentOf(20, 20,
                         {Item("b1", ItemBlur{Region::rect(0, 0, 5, 5)}),
                          Item("b2", ItemBlur{Region::rect(5, 5, 5, 5)}), transparent,
                          Item("b3", ItemBlur{Region::rect(0, 0, 5, 5)})});
    const RenderResult result =
        DocumentRenderer::render(document, image, nullptr, RenderOptions::editor());
    ASSERT_EQ(result.warnings.size(), 1u);
    EXPECT_EQ(
        result.warnings[0],
        (RenderWarning{"fill_over_effect", "f",
                       "this fill covers blur item 'b1' below it; its region comes from the image "
                       "before effects, so it can show the shape of what the blur hides. Move the "
                       "fill below it or use redact"}));
}

TEST(FillItemTest, AHiddenFillIsMeasuredWithoutWarnings) {
    const Document document =
        test::documentOf(8, 8, {hiddenItem(fillAt("f", 2, 2, RGBAColor(255, 0, 0, 255)))});
    const RenderResult result =
        DocumentRenderer::render(document, uniform(8, 8), nullptr, RenderOptions::editor());
    EXPECT_TRUE(result.warnings.empty());
    EXPECT_EQ(result.item("f")->rects.at("effect"), (PixelRect{0, 0, 8, 8}));
    EXPECT_EQ(platform::pixelAt(result.image, 2, 2), white);
}

TEST(FillItemTest, AStackedFillSeesTheFillBelowIt) {
    // The lower fill paints the left half red; the upper fill, seeded in it, covers exactly
    // that red area rather than the whole white picture the original pixels would give.
    const auto image = picture({"....#....", "....#....", "....#...."});
    const Document document = test::documentOf(9, 3,
                                               {fillAt("low", 0, 0, RGBAColor(255, 0, 0, 255)),
                                                fillAt("high", 1, 1, RGBAColor(0, 0, 255, 255))});
    const RenderResult result =
        DocumentRenderer::render(document, image, nullptr, RenderOptions::editor());
    EXPECT_EQ(result.item("high")->rects.at("effect"), (PixelRect{0, 0, 4, 3}));
    EXPECT_EQ(platform::pixelAt(result.image, 0, 0), (RGBA8{0, 0, 255, 255}));
    EXPECT_EQ(platform::pixelAt(result.image, 8, 0), white);
}

TEST(FillItemTest, RendersShareOneCacheEntryUntilTheLayersChange) {
    const auto image = test::testPicture(64, 48);
    RenderOptions options = RenderOptions::editor();
    options.fillCache = std::make_shared<FloodFillCache>();
    const Item rect("r", ItemRectangle{Region::rect(4, 4, 20, 20)});
    Document document =
        test::documentOf(64, 48, {rect, fillAt("f", 40, 30, RGBAColor(0, 200, 0, 255), 0.2)});
    DocumentRenderer::render(document, image, nullptr, options);
    DocumentRenderer::render(document, image, nullptr, options);
    EXPECT_EQ(options.fillCache->statistics().hits, 1);
    EXPECT_EQ(options.fillCache->statistics().entries, 1);
    document.items[0] = Item("r", ItemRectangle{Region::rect(6, 4, 20, 20)});
    DocumentRenderer::render(document, image, nullptr, options);
    EXPECT_EQ(options.fillCache->statistics().entries, 2);
}

TEST(FillItemTest, PaintsTheFoundAreaOverThePicture) {
    const auto image = test::testPicture(64, 48);
    Item translucent = fillAt("f", 40, 30, RGBAColor(0, 200, 0, 255), 0.2);
    translucent.style->opacity = 0.8;
    const Document document = test::documentOf(
        64, 48, {translucent, fillAt("g", 3, 3, RGBAColor(250, 220, 0, 255), 0.1)});
    test::expectRenderMatchesGolden(document, image, "render/fill-over-picture",
                                    RenderOptions::editor(), 2, 4);
}

} // namespace
} // namespace vorn
