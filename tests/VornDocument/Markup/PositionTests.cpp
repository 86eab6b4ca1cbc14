#include "VornDocument/Markup/Position.hpp"

#include "Support/ValueSemantics.hpp"
#include "Support/VornErrorExpectations.hpp"
#include "VornDocument/Markup/FakeAnchorResolver.hpp"
#include "VornDocument/Markup/MarkupCoding.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace vorn {
namespace {

const VornAnchor save = VornAnchor::ocr("Save");

TEST(PositionTest, ReadsEveryFormAndWritesTheCanonicalOne) {
    const struct {
        const char* json;
        Position position;
        const char* written;
    } cases[] = {
        {"[10, 20]", Position::at(10, 20), "[10, 20]"},
        {R"({"x": 10, "y": 20})", Position::at(10, 20), "[10, 20]"},
        {R"({"anchor": {"ocr": "Save"}})", Position::anchored(save),
         R"({"anchor": {"ocr": "Save"}})"},
        {R"({"ocr": "Save", "edge": "left", "offset": [4, 0]})",
         Position::anchored(save, AnchorEdge::left, PixelPoint{4, 0}),
         R"({"anchor": {"ocr": "Save"}, "edge": "left", "offset": [4, 0]})"},
        {R"({"anchor": {"point": {"x": 1, "y": 2}}, "offset": {"x": -3, "y": 5}, "edge": "auto"})",
         Position::anchored(VornAnchor::point({1, 2}), AnchorEdge::automatic, PixelPoint{-3, 5}),
         R"({"anchor": {"point": [1, 2]}, "edge": "auto", "offset": [-3, 5]})"},
        // Strict reading drops an edge and offset that mean nothing beside pixel coordinates.
        {R"({"x": 1, "y": 2, "edge": "top", "offset": [1, 1]})", Position::at(1, 2), "[1, 2]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto position = decodeMarkup<Position>(c.json);
        EXPECT_EQ(position, c.position);
        expectWrites(position, c.written);
        EXPECT_EQ(decodeMarkup<Position>(jsonFrom(position).dump()), position);
    }
}

TEST(PositionTest, RefusesMalformedInputNamingThePath) {
    const struct {
        const char* json;
        bool lenient;
        const char* failure;
    } cases[] = {
        {R"({"y": 5})", false,
         R"($: a position is [x, y] or {"anchor": {"ocr": "…"} | {"ax": {…}} | {"point": [x, y]}})"},
        {R"({})", true,
         R"($: a position is [x, y] or {"anchor": {"ocr": "…"} | {"ax": {…}} | {"point": [x, y]}})"},
        {"[1, 2, 3]", false, "$: a point is [x, y] (2 numbers), got 3"},
        {R"("top")", false, "(type) $: must be an object"},
        {R"({"anchor": {"ocr": "Save"}, "offset": [1]})", false,
         "$.offset: a point is [x, y] (2 numbers), got 1"},
        {R"({"anchor": {}})", false, "$.anchor: an anchor needs one of 'ocr', 'ax' or 'point'"},
        {R"({"anchor": {"ocr": "Save"}, "edge": "Top-Left"})", false,
         R"($.edge: "Top-Left" is not a valid edge; use one of "center", "left", "right", "top", )"
         R"("bottom", "top-left", "top-right", "bottom-left", "bottom-right", "auto")"},
        {R"({"anchor": {"ocr": "Save"}, "edge": 3})", false, "(type) $.edge: must be a string"},
        {R"({"x": 1, "y": 2, "edge": "top"})", true,
         "$: unknown field 'edge' for position; allowed: x, y"},
        {R"({"anchor": {"ocr": "Save"}, "padding": 4})", true,
         "$: unknown field 'padding' for anchored position; allowed: anchor, edge, offset"},
        {R"({"ocr": "Save", "edg": "top"})", true,
         "$: unknown field 'edg' for anchored position (did you mean 'edge' for 'edg'?); "
         "allowed: ax, edge, match, occurrence, ocr, offset, point"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(markupFailure<Position>(c.json, c.lenient), c.failure);
    }
}

TEST(PositionTest, LenientReadingTakesFreeEdgeSpellings) {
    EXPECT_EQ(decodeMarkup<Position>(R"({"ocr": "Save", "edge": "Upper Left"})", true),
              Position::anchored(save, AnchorEdge::topLeft));
}

TEST(PositionTest, UnknownKeysPassInStrictReading) {
    EXPECT_EQ(decodeMarkup<Position>(R"({"anchor": {"ocr": "Save", "zoom": 2}, "note": 1})"),
              Position::anchored(save));
}

TEST(PositionTest, ReportsItsEdgeAgainstTheCallersDefault) {
    const Position pixel = Position::at(1, 2);
    const Position plain = Position::anchored(save);
    const Position automatic = Position::anchored(save, AnchorEdge::automatic);
    EXPECT_EQ(pixel.edge(AnchorEdge::top), std::nullopt);
    EXPECT_EQ(plain.edge(AnchorEdge::top), AnchorEdge::top);
    EXPECT_EQ(automatic.edge(AnchorEdge::top), AnchorEdge::automatic);
    EXPECT_FALSE(pixel.isAuto(AnchorEdge::automatic));
    EXPECT_TRUE(plain.isAuto(AnchorEdge::automatic));
    EXPECT_TRUE(automatic.isAuto(AnchorEdge::left));
    EXPECT_EQ(pixel.pixelPoint(), (PixelPoint{1, 2}));
    EXPECT_EQ(pixel.anchoredTo(), std::nullopt);
    EXPECT_EQ(plain.anchoredTo(), save);
    EXPECT_EQ(plain.pixelPoint(), std::nullopt);
}

TEST(PositionTest, ResolvesThroughTheResolver) {
    FakeAnchorResolver resolver;
    resolver.frames = {{"Save", {10, 20, 100, 40}}, {"Wide", {0, 0, 100, 50}}};
    const auto wide = VornAnchor::ocr("Wide");

    EXPECT_EQ(Position::at(3, 4).resolve(resolver, AnchorEdge::top), (PixelPoint{3, 4}));
    EXPECT_TRUE(resolver.asked.empty());
    EXPECT_EQ(Position::at(3, 4).anchorFrame(resolver), std::nullopt);

    EXPECT_EQ(Position::anchored(save, std::nullopt, PixelPoint{0, -8})
                  .resolve(resolver, AnchorEdge::top),
              (PixelPoint{60, 12}));
    EXPECT_EQ(Position::anchored(save, AnchorEdge::bottomRight).resolve(resolver, AnchorEdge::top),
              (PixelPoint{110, 60}));
    EXPECT_EQ(Position::anchored(save).anchorFrame(resolver), (PixelRect{10, 20, 100, 40}));

    const auto automatic = Position::anchored(wide, AnchorEdge::automatic);
    EXPECT_EQ(automatic.resolve(resolver, AnchorEdge::top), (PixelPoint{50, 25}));
    EXPECT_EQ(automatic.resolve(resolver, AnchorEdge::top, PixelRect{300, 10, 20, 20}, 8),
              (PixelPoint{108, 20}));
    // The default edge can be the automatic one too.
    EXPECT_EQ(Position::anchored(wide).resolve(resolver, AnchorEdge::automatic,
                                               PixelRect{300, 10, 20, 20}, 8),
              (PixelPoint{108, 20}));
}

TEST(PositionTest, PassesResolverFailuresOnUnchanged) {
    FakeAnchorResolver resolver;
    const auto missing = Position::anchored(VornAnchor::ocr("Missing"), AnchorEdge::left);
    for (const auto& attempt :
         {std::function<void()>([&] { missing.resolve(resolver, AnchorEdge::top); }),
          std::function<void()>([&] { missing.anchorFrame(resolver); })}) {
        test::expectVornError([&] { attempt(); }, VornError::Code::anchorNotResolved,
                              "no text matches the anchor");
    }
}

struct PositionSamples {
    using Value = Position;
    static std::vector<Position> distinct() {
        return {Position::at(1, 2), Position::anchored(save),
                Position::anchored(save, AnchorEdge::left)};
    }
    static std::vector<std::pair<Position, Position>> alike() {
        return {{Position::anchored(save), decodeMarkup<Position>(R"({"ocr": "Save"})")}};
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(Position, ValueSemanticsTest, PositionSamples);

TEST(PositionTest, RefusesToWriteANumberJSONCannotHold) {
    EXPECT_THROW(jsonFrom(Position::at(std::numeric_limits<double>::infinity(), 0)), VornError);
}

} // namespace
} // namespace vorn
