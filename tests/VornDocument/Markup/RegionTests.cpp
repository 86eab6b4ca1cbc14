#include "VornDocument/Markup/Region.hpp"

#include "Support/ValueSemantics.hpp"
#include "Support/VornErrorExpectations.hpp"
#include "VornDocument/Markup/FakeAnchorResolver.hpp"
#include "VornDocument/Markup/MarkupCoding.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace vorn {
namespace {

const VornAnchor total = VornAnchor::ocr("Total");

VornAnchor::AXQuery titled(std::string title) {
    VornAnchor::AXQuery query;
    query.title = std::move(title);
    return query;
}

TEST(RegionTest, ReadsEveryFormAndWritesTheCanonicalOne) {
    const struct {
        const char* json;
        Region region;
        const char* written;
    } cases[] = {
        {"[0, 5, 10, -20]", Region::rect(0, 5, 10, -20), "[0, 5, 10, -20]"},
        {R"({"x": 0, "y": 0, "width": 10, "height": 10})", Region::rect(0, 0, 10, 10),
         "[0, 0, 10, 10]"},
        {R"({"anchor": {"ocr": "Total"}, "padding": 0})", Region::anchored(total),
         R"({"anchor": {"ocr": "Total"}})"},
        {R"({"anchor": {"ocr": "Total"}, "padding": 4})", Region::anchored(total, 4),
         R"({"anchor": {"ocr": "Total"}, "padding": 4})"},
        {R"({"ocr": "Total", "padding": -2.5})", Region::anchored(total, -2.5),
         R"({"anchor": {"ocr": "Total"}, "padding": -2.5})"},
        {R"({"ax": {"title": "OK"}})", Region::anchored(VornAnchor::ax(titled("OK"))),
         R"({"anchor": {"ax": {"title": "OK"}}})"},
        // Strict reading drops a padding beside pixel coordinates.
        {R"({"x": 1, "y": 2, "width": 3, "height": 4, "padding": 9})", Region::rect(1, 2, 3, 4),
         "[1, 2, 3, 4]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto region = decodeMarkup<Region>(c.json);
        EXPECT_EQ(region, c.region);
        expectWrites(region, c.written);
        EXPECT_EQ(decodeMarkup<Region>(jsonFrom(region).dump()), region);
    }
}

TEST(RegionTest, RefusesMalformedInputNamingThePath) {
    const struct {
        const char* json;
        bool lenient;
        const char* failure;
    } cases[] = {
        {R"({"width": 5})", false,
         R"($: a rect is [x, y, width, height] or {"anchor": {…}, "padding": 4})"},
        {"[1, 2, 3]", false, "$: a rect is [x, y, width, height] (4 numbers), got 3"},
        {"4", false, "(type) $: must be an object"},
        {R"({"x": 1, "y": 2, "width": 3})", false, "$.height: is missing"},
        {R"({"anchor": {"ocr": "Total"}, "padding": "4"})", false,
         "(type) $.padding: must be a number"},
        {R"({"x": 1, "y": 2, "width": 3, "height": 4, "padding": 9})", true,
         "$: unknown field 'padding' for rect; allowed: height, width, x, y"},
        {R"({"anchor": {"ocr": "Total"}, "edge": "top"})", true,
         "$: unknown field 'edge' for anchored rect; allowed: anchor, padding"},
        {R"({"ocr": "Total", "pading": 4})", true,
         "$: unknown field 'pading' for anchored rect (did you mean 'padding' for 'pading'?); "
         "allowed: ax, match, occurrence, ocr, padding, point"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(markupFailure<Region>(c.json, c.lenient), c.failure);
    }
}

TEST(RegionTest, ResolvesAnchorsGrownByThePaddingButNeverBelowZeroSize) {
    FakeAnchorResolver resolver;
    resolver.frames = {{"Total", {10, 20, 40, 20}}};
    EXPECT_EQ(Region::rect(5, 5, -3, 4).resolve(resolver), (PixelRect{5, 5, -3, 4}));
    EXPECT_TRUE(resolver.asked.empty());
    EXPECT_EQ(Region::anchored(total).resolve(resolver), (PixelRect{10, 20, 40, 20}));
    EXPECT_EQ(Region::anchored(total, 4).resolve(resolver), (PixelRect{6, 16, 48, 28}));
    EXPECT_EQ(Region::anchored(total, -5).resolve(resolver), (PixelRect{15, 25, 30, 10}));
    // Shrinking stops at the centre on each axis separately.
    EXPECT_EQ(Region::anchored(total, -15).resolve(resolver), (PixelRect{25, 30, 10, 0}));
    EXPECT_EQ(Region::anchored(total, -100).resolve(resolver), (PixelRect{30, 30, 0, 0}));
}

TEST(RegionTest, PassesResolverFailuresOnUnchanged) {
    FakeAnchorResolver resolver;
    const auto missing = Region::anchored(VornAnchor::ocr("Missing"), 4);
    test::expectVornError([&] { missing.resolveCircumscribing(resolver); },
                          VornError::Code::anchorNotResolved, "no text matches the anchor");
}

TEST(RegionTest, CircumscribingRectPutsTheCornersOnTheInscribedEllipse) {
    const double grow = 50 * (std::sqrt(2.0) - 1);
    const PixelRect square = Region::circumscribingEllipseRect({0, 0, 100, 100});
    EXPECT_NEAR(square.x, -grow, 1e-9);
    EXPECT_NEAR(square.y, -grow, 1e-9);
    EXPECT_NEAR(square.width, 100 + 2 * grow, 1e-9);
    EXPECT_NEAR(square.height, 100 + 2 * grow, 1e-9);

    // For any shape the corners end up on the ellipse, to within the search's precision.
    const PixelRect wide{10, 10, 200, 40};
    const PixelRect around = Region::circumscribingEllipseRect(wide);
    const double a = around.width / 2;
    const double b = around.height / 2;
    const double u = (wide.width / 2) / a;
    const double v = (wide.height / 2) / b;
    EXPECT_NEAR(u * u + v * v, 1, 1e-9);
    EXPECT_NEAR(around.x + a, 110, 1e-9);
    EXPECT_NEAR(around.y + b, 30, 1e-9);

    for (const PixelRect flat : {PixelRect{1, 2, 0, 10}, PixelRect{1, 2, 10, -4},
                                 PixelRect{1, 2, std::numeric_limits<double>::infinity(), 4}})
        EXPECT_EQ(Region::circumscribingEllipseRect(flat), flat);
}

TEST(RegionTest, CircumscribesOnlyAnchoredRegions) {
    FakeAnchorResolver resolver;
    resolver.frames = {{"Total", {0, 0, 100, 100}}};
    EXPECT_EQ(Region::rect(0, 0, 100, 100).resolveCircumscribing(resolver),
              (PixelRect{0, 0, 100, 100}));
    EXPECT_EQ(Region::anchored(total).resolveCircumscribing(resolver),
              Region::circumscribingEllipseRect({0, 0, 100, 100}));
}

struct RegionSamples {
    using Value = Region;
    static std::vector<Region> distinct() {
        return {Region::rect(0, 0, 1, 1), Region::anchored(total), Region::anchored(total, 2)};
    }
    static std::vector<std::pair<Region, Region>> alike() {
        return {{Region::anchored(total), Region::anchored(total, 0)}};
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(Region, ValueSemanticsTest, RegionSamples);

} // namespace
} // namespace vorn
