#include "VornDocument/Markup/Shadow.hpp"

#include "VornDocument/ReadFailure.hpp"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace vorn {
namespace {

const Shadow defaultShadow{RGBAColor{0, 0, 0, 0x66}, 12, 0, 4};

TEST(ShadowTest, NoShadowWordsAndFalseReadAsNone) {
    for (const char* json : {"false", R"("none")", R"("off")", R"("no")", R"("false")",
                             R"(" None ")", R"("OFF")", R"("\tNo\n")", R"("FaLsE")"}) {
        SCOPED_TRACE(json);
        EXPECT_EQ(readDocumentJSON<Shadow>(json, false), Shadow::none);
        EXPECT_EQ(readDocumentJSON<Shadow>(json, true), Shadow::none);
    }
}

TEST(ShadowTest, ObjectsTakeTheDefaultShadowForMissingKeys) {
    struct Case {
        const char* json;
        Shadow shadow;
    };
    const Case cases[] = {
        {"{}", defaultShadow},
        {R"({"radius": 0})", Shadow{RGBAColor{0, 0, 0, 0x66}, 0, 0, 4}},
        {R"({"offset": [3, -2]})", Shadow{RGBAColor{0, 0, 0, 0x66}, 12, 3, -2}},
        {R"({"offset": {"x": 1, "y": 2}})", Shadow{RGBAColor{0, 0, 0, 0x66}, 12, 1, 2}},
        {R"({"color": "#FF000080", "radius": 2.5, "offset": [0, 0]})",
         Shadow{RGBAColor{255, 0, 0, 0x80}, 2.5, 0, 0}},
        {R"({"color": null, "radius": null})", defaultShadow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(readDocumentJSON<Shadow>(c.json, false), c.shadow);
    }
    // A radius of 0 alone does not hide a shadow that is still moved.
    EXPECT_FALSE(readDocumentJSON<Shadow>(R"({"radius": 0})", false).isInvisible());
}

TEST(ShadowTest, WritesEveryKeyAndReadsItBack) {
    for (const Shadow& shadow :
         {defaultShadow, Shadow::none, Shadow{RGBAColor{1, 2, 3, 4}, 0.5, -1, 7}}) {
        const auto json = shadow.toJSON();
        EXPECT_EQ(json.size(), 3U);
        EXPECT_EQ(decodeJSON<Shadow>(json), shadow);
    }
    EXPECT_EQ(
        Shadow::none.toJSON(),
        nlohmann::ordered_json::parse(R"({"color": "#00000000", "radius": 0, "offset": [0, 0]})"));
}

TEST(ShadowTest, InvisibleWhenTransparentOrNeitherBlurredNorMoved) {
    struct Case {
        Shadow shadow;
        bool invisible;
    };
    const Case cases[] = {
        {Shadow::none, true},
        {Shadow{RGBAColor{0, 0, 0, 0}, 12, 0, 4}, true},
        {Shadow{RGBAColor{0, 0, 0, 0x66}, 0, 0, 0}, true},
        {Shadow{RGBAColor{0, 0, 0, 0x66}, 0, 0, 4}, false},
        {Shadow{RGBAColor{0, 0, 0, 0x66}, 0, 1, 0}, false},
        {Shadow{RGBAColor{0, 0, 0, 0x66}, 3, 0, 0}, false},
        {Shadow{RGBAColor{0, 0, 0, 1}, 3, 0, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shadow.toJSON().dump());
        EXPECT_EQ(c.shadow.isInvisible(), c.invisible);
    }
}

TEST(ShadowTest, RefusesWhatIsNotAShadow) {
    const std::string explanation =
        R"(a shadow is an object such as {"color": "#00000066", "radius": 12, "offset": [0, 4]}; )"
        R"(use false (or "none") for no shadow)";
    const std::pair<const char*, std::string> cases[] = {
        {"true", "at (root): true is not a shadow: " + explanation},
        {R"("soft")", R"(at (root): "soft" is not a shadow: )" + explanation},
        {R"(" Yes ")", R"(at (root): " Yes " is not a shadow: )" + explanation},
        {"3", "at (root): " + explanation},
        {"[0, 4]", "at (root): " + explanation},
        {R"({"offset": [1, 2, 3]})", "at offset: a point is [x, y] (2 numbers), got 3"},
        {R"({"radius": "12"})", "at radius: expected a number but found a string instead"},
        {R"({"color": "red"})",
         R"(at color: expected a color like "#FF3B30" or "#FF3B30CC", got "red")"},
    };
    for (const auto& [json, message] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(documentReadFailure<Shadow>(json, false), "invalid document: " + message);
    }
}

TEST(ShadowTest, LenientReadingRefusesUnknownKeysAndTakesColourNames) {
    EXPECT_EQ(documentReadFailure<Shadow>(R"({"blur": 3, "colour": "red"})", true),
              "invalid document: at (root): unknown fields 'blur', 'colour' for shadow (did you "
              "mean 'color' for 'colour'?); allowed: color, offset, radius");
    EXPECT_EQ(readDocumentJSON<Shadow>(R"({"blur": 3})", false), defaultShadow);
    EXPECT_EQ(readDocumentJSON<Shadow>(R"({"color": "black"})", true),
              (Shadow{RGBAColors::black, 12, 0, 4}));
}

} // namespace
} // namespace vorn
