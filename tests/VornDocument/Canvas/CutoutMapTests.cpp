#include "VornDocument/Canvas/CutoutMap.hpp"

#include "Support/ValueSemantics.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vorn {
namespace {

using Axis = Cutout::Axis;
using Edge = Cutout::Edge;
using Side = CutoutMap::Side;
using Span = CutoutMap::Span;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

Cutout rows(double from, double to, Edge edge = Edge::straight) {
    return {Axis::horizontal, from, to, edge};
}

Cutout columns(double from, double to, Edge edge = Edge::straight) {
    return {Axis::vertical, from, to, edge};
}

TEST(CutoutMapTest, WithoutCutoutsEverythingMapsToItself) {
    const auto map = CutoutMap::identity({640, 480});
    EXPECT_EQ(map, CutoutMap({}, {640, 480}));
    EXPECT_TRUE(map.isIdentity());
    EXPECT_EQ(map.contentSize(), (PixelSize{640, 480}));
    EXPECT_TRUE(map.seams().empty());
    const PixelRect rect{10.5, -3, 20, -7};
    EXPECT_EQ(map.point({10.5, 7}), (PixelPoint{10.5, 7}));
    EXPECT_EQ(map.rect(rect), rect);
    EXPECT_EQ(map.originalPoint({10.5, 7}, Side::before), (PixelPoint{10.5, 7}));
    EXPECT_EQ(map.originalRect({1, 2, 3, 4}), (PixelRect{1, 2, 3, 4}));
}

TEST(CutoutMapTest, MapsAcrossOneRemovedBand) {
    // A 100-pixel-wide image without the columns 40 to 60.
    const CutoutMap map({columns(40, 60)}, {100, 50});
    ASSERT_EQ(map.columns(), (std::vector<Span>{{40, 60, Edge::straight, 40}}));
    EXPECT_TRUE(map.rows().empty());
    EXPECT_EQ(map.contentSize(), (PixelSize{80, 50}));
    for (const auto& [x, cut] : std::vector<std::pair<double, double>>{
             {30, 30}, {40, 40}, {50, 40}, {60, 40}, {70, 50}, {-5, -5}, {120, 100}}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(map.point({x, 7}), (PixelPoint{cut, 7}));
    }
    EXPECT_EQ(map.originalPoint({40, 0}, Side::before).x, 40);
    EXPECT_EQ(map.originalPoint({40, 0}, Side::after).x, 60);
    EXPECT_EQ(map.originalPoint({45, 0}, Side::before).x, 65);
    EXPECT_EQ(map.originalRect({30, 0, 20, 10}), (PixelRect{30, 0, 40, 10}));
    // A zero-width rectangle on the seam comes back at the band's upper end.
    EXPECT_EQ(map.originalRect({40, 0, 0, 10}), (PixelRect{60, 0, 0, 10}));
    // Inside the band a rectangle collapses at the seam; straddling, it loses the band's part.
    EXPECT_EQ(map.rect({45, 0, 10, 5}), (PixelRect{40, 0, 0, 5}));
    EXPECT_EQ(map.rect({30, 0, 40, 5}), (PixelRect{30, 0, 20, 5}));
    // rect() keeps a negative width; originalRect() normalises first.
    EXPECT_EQ(map.rect({70, 0, -40, 5}), (PixelRect{50, 0, -20, 5}));
    EXPECT_EQ(map.originalRect({50, 0, -20, 5}), (PixelRect{30, 0, 40, 5}));
    // Coordinates that are not finite pass through.
    const auto passed = map.point({inf, nan});
    EXPECT_EQ(passed.x, inf);
    EXPECT_TRUE(std::isnan(passed.y));
    EXPECT_EQ(map.originalPoint({-inf, 0}, Side::after).x, -inf);
}

TEST(CutoutMapTest, RoundsClampsAndMergesBands) {
    struct Case {
        const char* name;
        std::vector<Cutout> cutouts;
        std::vector<Span> spans;
    };
    const Case cases[] = {
        {"rounds halves away from zero", {rows(10.4, 20.6)}, {{10, 21, Edge::straight, 10}}},
        {"halves", {rows(10.5, 19.5)}, {{11, 20, Edge::straight, 11}}},
        {"clamps below", {rows(-5, 12)}, {{0, 12, Edge::straight, 0}}},
        {"clamps above", {rows(90, 120)}, {{90, 100, Edge::straight, 90}}},
        {"outside", {rows(150, 200)}, {}},
        {"under a pixel", {rows(10.2, 10.4)}, {}},
        {"not finite", {rows(nan, 10), rows(5, inf)}, {}},
        {"reversed", {rows(30, 10)}, {{10, 30, Edge::straight, 10}}},
        {"touching merge, keeping the first edge",
         {rows(20, 30, Edge::wave), rows(10, 20, Edge::sawtooth)},
         {{10, 30, Edge::sawtooth, 10}}},
        {"same start keeps list order",
         {rows(10, 15, Edge::wave), rows(10, 30)},
         {{10, 30, Edge::wave, 10}}},
        {"seams move back by earlier bands",
         {rows(70, 80), rows(10, 20, Edge::wave), rows(40, 45)},
         {{10, 20, Edge::wave, 10}, {40, 45, Edge::straight, 30}, {70, 80, Edge::straight, 55}}},
        {"removing everything cuts nothing", {rows(0, 100)}, {}},
        {"nor when overlapping", {rows(0, 60), rows(50, 100)}, {}},
        {"one row may stay", {rows(0, 99)}, {{0, 99, Edge::straight, 0}}},
        {"columns are not rows", {columns(10, 20)}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CutoutMap(c.cutouts, {50, 100}).rows(), c.spans);
    }
}

TEST(CutoutMapTest, ListsSeamsRowsFirstAndShrinksTheContent) {
    const CutoutMap map({columns(10, 20, Edge::wave), rows(50, 60), rows(5, 8, Edge::sawtooth)},
                        {200, 100});
    EXPECT_EQ(map.contentSize(), (PixelSize{190, 87}));
    EXPECT_EQ(map.seams(), (std::vector<CutoutMap::Seam>{{Axis::horizontal, 5, Edge::sawtooth},
                                                         {Axis::horizontal, 47, Edge::straight},
                                                         {Axis::vertical, 10, Edge::wave}}));
    // Both axes at once: x through the columns, y through the rows.
    EXPECT_EQ(map.point({25, 70}), (PixelPoint{15, 57}));
    EXPECT_EQ(map.originalPoint({15, 57}, Side::before), (PixelPoint{25, 70}));
}

TEST(CutoutMapTest, AnAxisWithoutPixelsIsNeverCut) {
    const std::vector<Cutout> cutouts{rows(1, 5), columns(1, 5)};
    EXPECT_TRUE(CutoutMap(cutouts, {0, 0}).isIdentity());
    EXPECT_EQ(CutoutMap(cutouts, {0, 0}).contentSize(), (PixelSize{0, 0}));
    const CutoutMap noColumns(cutouts, {-10, 40});
    EXPECT_TRUE(noColumns.columns().empty());
    EXPECT_EQ(noColumns.contentSize(), (PixelSize{0, 36}));
    const CutoutMap noRows(cutouts, {40, -10});
    EXPECT_TRUE(noRows.rows().empty());
    EXPECT_EQ(noRows.contentSize(), (PixelSize{36, 0}));
}

struct CutoutMapSamples {
    using Value = CutoutMap;
    static std::vector<CutoutMap> distinct() {
        return {CutoutMap({rows(10, 20)}, {10, 100}), CutoutMap({}, {10, 100}),
                CutoutMap({columns(10, 20)}, {100, 10})};
    }
    static std::vector<std::pair<CutoutMap, CutoutMap>> alike() {
        return {{CutoutMap({rows(10, 20)}, {10, 100}), CutoutMap({rows(20, 10.2)}, {10, 100})}};
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(CutoutMap, ValueSemanticsTest, CutoutMapSamples);

} // namespace
} // namespace vorn
