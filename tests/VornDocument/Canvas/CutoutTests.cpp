#include "VornDocument/Canvas/Cutout.hpp"

#include "VornDocument/ReadFailure.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace vorn {
namespace {

using Axis = Cutout::Axis;
using Edge = Cutout::Edge;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

Cutout rows(double from, double to, Edge edge = Edge::straight) {
    return {Axis::horizontal, from, to, edge};
}

Cutout columns(double from, double to, Edge edge = Edge::straight) {
    return {Axis::vertical, from, to, edge};
}

TEST(CutoutTest, MergesBandsThatOverlapOrTouchInWholePixels) {
    struct Case {
        const char* name;
        std::vector<Cutout> cutouts;
        std::optional<Cutout> preferring;
        std::vector<Cutout> merged;
    };
    const Case cases[] = {
        {"touching", {rows(10, 20), rows(20, 30)}, std::nullopt, {rows(10, 30)}},
        {"overlapping keeps the first edge",
         {rows(10, 20), rows(15, 30, Edge::wave)},
         std::nullopt,
         {rows(10, 30)}},
        {"preferring the second takes its edge",
         {rows(10, 20), rows(15, 30, Edge::wave)},
         rows(15, 30, Edge::wave),
         {rows(10, 30, Edge::wave)}},
        {"touching after rounding", {rows(10, 20), rows(20.4, 30)}, std::nullopt, {rows(10, 30)}},
        {"apart after rounding",
         {rows(10, 20.4), rows(20.6, 30)},
         std::nullopt,
         {rows(10, 20.4), rows(20.6, 30)}},
        {"reversed ends", {rows(30, 10)}, std::nullopt, {rows(10, 30)}},
        {"rows first, sorted, non-finite dropped",
         {columns(5, 9), rows(50, 60, Edge::sawtooth), rows(nan, 4), rows(1, 2)},
         std::nullopt,
         {rows(1, 2), rows(50, 60, Edge::sawtooth), columns(5, 9)}},
        {"a contained band leaves the end alone",
         {rows(0, 100), rows(10, 20)},
         std::nullopt,
         {rows(0, 100)}},
        {"nothing", {}, std::nullopt, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Cutout::merged(c.cutouts, c.preferring), c.merged);
    }
}

TEST(CutoutTest, ReportsOverlappingPairsOfOneAxis) {
    using Pairs = std::vector<std::pair<std::size_t, std::size_t>>;
    EXPECT_EQ(Cutout::overlappingPairs({rows(10, 20), rows(20, 30)}), Pairs{});
    EXPECT_EQ(Cutout::overlappingPairs({rows(10, 20), columns(10, 20)}), Pairs{});
    EXPECT_EQ(Cutout::overlappingPairs({rows(nan, 20), rows(10, 20)}), Pairs{});
    EXPECT_EQ(Cutout::overlappingPairs(
                  {rows(0, 50), columns(0, 5), rows(40, 45), rows(30, 10), rows(44, 60)}),
              (Pairs{{0, 2}, {0, 3}, {0, 4}, {2, 4}}));
}

TEST(CutoutTest, WritesEdgeOnlyWhenNotStraight) {
    EXPECT_EQ(rows(840, 1480).toJSON(),
              nlohmann::ordered_json({{"axis", "horizontal"}, {"from", 840}, {"to", 1480}}));
    EXPECT_EQ(columns(120, 300, Edge::wave).toJSON(),
              nlohmann::ordered_json(
                  {{"axis", "vertical"}, {"from", 120}, {"to", 300}, {"edge", "wave"}}));
    for (const auto& cutout : {rows(840.5, 10), columns(0, 3, Edge::sawtooth)})
        EXPECT_EQ(readDocumentJSON<Cutout>(cutout.toJSON().dump(), false), cutout);
    EXPECT_THROW(rows(nan, 10).toJSON(), VornError);
}

TEST(CutoutTest, ReadsStrictAndLenientSpellings) {
    const std::tuple<const char*, bool, Cutout> cases[] = {
        {R"({"axis": "horizontal", "from": 1, "to": 2, "edge": null})", false, rows(1, 2)},
        {R"({"axis": "vertical", "from": 1, "to": 2, "extra": 0})", false, columns(1, 2)},
        {R"({"axis": "rows", "from": 1, "to": 2})", true, rows(1, 2)},
        {R"({"axis": "Cols", "from": 1, "to": 2, "edge": "zig_zag"})", true,
         columns(1, 2, Edge::sawtooth)},
        {R"({"axis": "Vertical Strip", "from": 2, "to": 1, "edge": "Wavy"})", true,
         columns(2, 1, Edge::wave)},
    };
    for (const auto& [json, lenient, cutout] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(readDocumentJSON<Cutout>(json, lenient), cutout);
    }
}

TEST(CutoutTest, RefusesMalformedCutouts) {
    const std::tuple<const char*, bool, std::string> cases[] = {
        {R"({"axis": "rows", "from": 1, "to": 2})", false,
         R"(at axis: "rows" is not a valid cutout axis; use one of "horizontal", "vertical")"},
        {R"({"axis": "diagonal", "from": 1, "to": 2})", true,
         R"(at axis: "diagonal" is not a valid cutout axis; use one of "horizontal", "vertical")"},
        {R"({"axis": "horizontal", "from": 1, "to": 2, "edge": "zigzag"})", false,
         R"(at edge: "zigzag" is not a valid cutout edge; use one of "straight", "sawtooth", "wave")"},
        {R"({"axis": "horizontal", "from": 1, "to": 2, "extra": 0})", true,
         "at (root): unknown field 'extra' for cutout; allowed: axis, edge, from, to"},
        {R"({"axis": "horizontal", "frm": 1, "to": 2})", true,
         "at (root): unknown field 'frm' for cutout (did you mean 'from' for 'frm'?); allowed: "
         "axis, edge, from, to"},
        {R"({"axis": "horizontal", "to": 2})", false, "at from: required field 'from' is missing"},
        {R"({"from": 1, "to": 2})", false, "at axis: required field 'axis' is missing"},
        {R"({"axis": "horizontal", "from": 1, "to": 2, "edge": 0})", false,
         "at edge: expected a string but found a number instead"},
        {R"({"axis": 1, "from": 1, "to": 2})", true,
         "at axis: expected a string but found a number instead"},
    };
    for (const auto& [json, lenient, message] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(documentReadFailure<Cutout>(json, lenient), "invalid document: " + message);
    }
}

} // namespace
} // namespace vorn
