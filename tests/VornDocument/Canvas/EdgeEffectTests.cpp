#include "VornDocument/Canvas/EdgeEffect.hpp"

#include "VornDocument/ReadFailure.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unordered_set>

namespace vorn {
namespace {

using Kind = EdgeEffect::Kind;

TEST(EdgeEffectTest, CarriesItsKindSidesAndSize) {
    const auto torn = EdgeEffect::torn();
    EXPECT_EQ(torn.kind(), Kind::torn);
    EXPECT_EQ(torn.sides(), EdgeSides::bottom);
    EXPECT_EQ(torn.jaggedness(), 12);
    EXPECT_EQ(torn.width(), std::nullopt);
    const auto fade = EdgeEffect::fade();
    EXPECT_EQ(fade.sides(), EdgeSides::all);
    EXPECT_EQ(fade.width(), 48);
    EXPECT_EQ(fade.jaggedness(), std::nullopt);
    // Same sides and number, different kinds.
    EXPECT_NE(EdgeEffect::torn(EdgeSides::all, 5), EdgeEffect::fade(EdgeSides::all, 5));
    const std::unordered_set<EdgeEffect> effects{EdgeEffect::torn(), EdgeEffect::torn(),
                                                 EdgeEffect::fade(EdgeSides::top, 0.0),
                                                 EdgeEffect::fade(EdgeSides::top, -0.0)};
    EXPECT_EQ(effects.size(), 2u);
}

TEST(EdgeEffectTest, WritesOnlyWhatDiffersFromTheDefaults) {
    const std::pair<EdgeEffect, nlohmann::ordered_json> cases[] = {
        {EdgeEffect::torn(), {{"type", "torn"}}},
        {EdgeEffect::fade(), {{"type", "fade"}}},
        {EdgeEffect::torn(EdgeSides::all, 6),
         {{"type", "torn"}, {"sides", "all"}, {"jaggedness", 6}}},
        {EdgeEffect::fade(EdgeSides::bottom, 12),
         {{"type", "fade"}, {"sides", {"bottom"}}, {"width", 12}}},
        {EdgeEffect::fade(EdgeSides{}),
         {{"type", "fade"}, {"sides", nlohmann::ordered_json::array()}}},
    };
    for (const auto& [effect, json] : cases) {
        SCOPED_TRACE(json.dump());
        EXPECT_EQ(effect.toJSON(), json);
        EXPECT_EQ(readDocumentJSON<EdgeEffect>(json.dump(), false), effect);
    }
}

TEST(EdgeEffectTest, ReadsEachKindWithItsOwnKeys) {
    const std::tuple<const char*, bool, EdgeEffect> cases[] = {
        {R"({"type": "fade"})", false, EdgeEffect::fade()},
        {R"({"type": "torn", "sides": ["bottom"]})", false, EdgeEffect::torn()},
        {R"({"type": "torn", "sides": null, "jaggedness": null})", false, EdgeEffect::torn()},
        // A strict reader ignores the other kind's key.
        {R"({"type": "torn", "width": 30})", false, EdgeEffect::torn()},
        {R"({"type": "Ripped", "sides": "upper", "jaggedness": 3})", true,
         EdgeEffect::torn(EdgeSides::top, 3)},
        {R"({"type": "vignette", "sides": "none", "width": -1})", true,
         EdgeEffect::fade(EdgeSides{}, -1)},
    };
    for (const auto& [json, lenient, effect] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(readDocumentJSON<EdgeEffect>(json, lenient), effect);
    }
}

TEST(EdgeEffectTest, RefusesMalformedEffects) {
    const std::tuple<const char*, bool, std::string> cases[] = {
        {R"({"type": "Ripped"})", false,
         R"(at type: "Ripped" is not a valid edge effect; use one of "torn", "fade")"},
        {R"({"type": "diagonal"})", true,
         R"(at type: "diagonal" is not a valid edge effect; use one of "torn", "fade")"},
        {R"({"sides": "all"})", true, "at type: required field 'type' is missing"},
        {R"({"type": "torn", "width": 30})", true,
         "at (root): unknown field 'width' for torn edge; allowed: jaggedness, sides, type"},
        {R"({"type": "fade", "jaggedness": 3})", true,
         "at (root): unknown field 'jaggedness' for fade edge; allowed: sides, type, width"},
        {R"({"type": "fade", "sides": "diagonal"})", true,
         R"(at sides: "diagonal" is not a valid side; use "all" or a list of "top", "right", "bottom", "left")"},
        {R"({"type": "torn", "sides": ["top", "Left"]})", false,
         R"(at sides[1]: "Left" is not a valid side; use "top", "right", "bottom", "left" or "all")"},
    };
    for (const auto& [json, lenient, message] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(documentReadFailure<EdgeEffect>(json, lenient), "invalid document: " + message);
    }
}

} // namespace
} // namespace vorn
