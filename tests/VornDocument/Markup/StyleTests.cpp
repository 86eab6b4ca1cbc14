#include "VornDocument/Markup/Style.hpp"

#include "Support/ValueSemantics.hpp"
#include "VornDocument/ReadFailure.hpp"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace vorn {
namespace {

using Cap = Stroke::LineCap;
using Align = Style::TextAlign;

Style fullStyle() {
    return {.preset = "dark",
            .color = RGBAColor{255, 59, 48, 255},
            .fill = RGBAColor{0, 0, 0, 0x80},
            .stroke = Stroke{.width = 3, .dash = std::vector<double>{6, 2}, .cap = Cap::butt},
            .opacity = 0.5,
            .shadow = Shadow{RGBAColor{0, 0, 0, 0x66}, 12, 0, 4},
            .font = "SF Mono",
            .size = 18,
            .weight = FontWeight::semibold,
            .align = Align::center,
            .background = RGBAColor{255, 255, 255, 0xF0}};
}

TEST(StyleTest, ABarePresetNameIsAPresetOnlyStyleBothWays) {
    const auto style = readDocumentJSON<Style>(R"("dark")", false);
    EXPECT_EQ(style, Style::presetNamed("dark"));
    EXPECT_EQ(style.toJSON(), "dark");
    // Taken as written: the preset lookup folds it, not the reader.
    EXPECT_EQ(readDocumentJSON<Style>(R"(" Classic_Red ")", true).preset, " Classic_Red ");
}

TEST(StyleTest, WritesObjectsWithTheSetFieldsOnly) {
    const std::pair<Style, const char*> cases[] = {
        {Style{}, "{}"},
        {Style{.preset = "dark", .color = RGBAColor{1, 2, 3, 255}},
         R"({"preset": "dark", "color": "#010203FF"})"},
        {Style{.stroke = Stroke{.width = 3, .dash = {}, .cap = {}}}, R"({"stroke": 3})"},
        {Style{.shadow = Shadow::none},
         R"({"shadow": {"color": "#00000000", "radius": 0, "offset": [0, 0]}})"},
        {fullStyle(),
         R"({"preset": "dark", "color": "#FF3B30FF", "fill": "#00000080",
             "stroke": {"width": 3, "dash": [6, 2], "cap": "butt"}, "opacity": 0.5,
             "shadow": {"color": "#00000066", "radius": 12, "offset": [0, 4]},
             "font": "SF Mono", "size": 18, "weight": "semibold", "align": "center",
             "background": "#FFFFFFF0"})"},
    };
    for (const auto& [style, json] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(style.toJSON(), nlohmann::ordered_json::parse(json));
        EXPECT_EQ(readDocumentJSON<Style>(json, false), style);
        EXPECT_EQ(readDocumentJSON<Style>(json, true), style);
    }
}

TEST(StyleTest, NullAndMissingKeysLeaveFieldsUnset) {
    EXPECT_EQ(readDocumentJSON<Style>(R"({"color": null, "size": null, "preset": null})", false),
              Style{});
}

TEST(StyleTest, ReportsTheFirstBadKeyInFieldOrder) {
    const std::pair<const char*, const char*> cases[] = {
        {"3", "at (root): expected an object but found a number instead"},
        {R"({"preset": 3})", "at preset: expected a string but found a number instead"},
        {R"({"size": "x", "color": "bogus"})",
         R"(at color: expected a color like "#FF3B30" or "#FF3B30CC", got "bogus")"},
        {R"({"weight": "Bold"})",
         R"(at weight: "Bold" is not a valid font weight; use one of "ultralight", "thin", )"
         R"("light", "regular", "medium", "semibold", "bold", "heavy", "black")"},
        {R"({"align": "centre"})",
         R"(at align: "centre" is not a valid text alignment; use one of "left", "center", "right")"},
        {R"({"stroke": {"cap": "flat"}})",
         R"(at stroke.cap: "flat" is not a valid line cap; use one of "butt", "round", "square")"},
        {R"({"shadow": true})",
         R"(at shadow: true is not a shadow: a shadow is an object such as {"color": "#00000066", )"
         R"("radius": 12, "offset": [0, 4]}; use false (or "none") for no shadow)"},
        {R"({"opacity": "1"})", "at opacity: expected a number but found a string instead"},
    };
    for (const auto& [json, message] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(documentReadFailure<Style>(json, false),
                  std::string("invalid document: ") + message);
    }
}

TEST(StyleTest, LenientReadingTakesFreeSpellingsAndColourNames) {
    const auto style = readDocumentJSON<Style>(
        R"json({"color": "red", "weight": "Semi Bold", "align": "centre", "stroke": {"cap": "Rounded"},
            "shadow": "off", "background": "rgb(255, 255, 255)"})json",
        true);
    EXPECT_EQ(style.color, (RGBAColor{255, 59, 48, 255}));
    EXPECT_EQ(style.weight, FontWeight::semibold);
    EXPECT_EQ(style.align, Align::center);
    EXPECT_EQ(style.stroke->cap, Cap::round);
    EXPECT_EQ(style.shadow, Shadow::none);
    EXPECT_EQ(style.background, RGBAColors::white);
    // Out-of-range values are left to the document validation.
    EXPECT_EQ(readDocumentJSON<Style>(R"({"opacity": 7, "size": -1})", false).opacity, 7);
}

TEST(StyleTest, LenientReadingPointsMisplacedKeysToTheirPlace) {
    const std::string allowed = "; allowed: align, background, color, fill, font, opacity, "
                                "preset, shadow, size, stroke, weight";
    const std::pair<const char*, std::string> cases[] = {
        {R"({"dash": [4, 2]})",
         "unknown field 'dash' for style (did you mean 'stroke.dash' for 'dash'?)"},
        {R"({"width": 3, "cap": "round"})",
         "unknown fields 'cap', 'width' for style (did you mean 'stroke.cap' for 'cap'? did you "
         "mean 'stroke.width' for 'width'?)"},
        {R"({"colour": "red"})",
         "unknown field 'colour' for style (did you mean 'color' for 'colour'?)"},
        {R"({"zzzzzzzz": 1})", "unknown field 'zzzzzzzz' for style"},
    };
    for (const auto& [json, message] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(documentReadFailure<Style>(json, true),
                  "invalid document: at (root): " + message + allowed);
        EXPECT_EQ(readDocumentJSON<Style>(json, false), Style{});
    }
}

TEST(StyleTest, MergedTakesTheOtherStylesSetFields) {
    const Style base{.preset = "dark",
                     .color = RGBAColors::red,
                     .stroke = Stroke{.width = 2, .dash = std::vector<double>{4, 4}, .cap = {}},
                     .shadow = Shadow{RGBAColor{0, 0, 0, 0x66}, 12, 0, 4},
                     .size = 20};
    const Style over{.color = RGBAColors::blue,
                     .stroke = Stroke{.width = {}, .dash = {}, .cap = Cap::butt},
                     .shadow = Shadow::none,
                     .weight = FontWeight::bold};
    const auto merged = base.merged(over);
    EXPECT_EQ(merged.preset, "dark");
    EXPECT_EQ(merged.color, RGBAColors::blue);
    // Strokes merge field by field; shadows are taken whole.
    EXPECT_EQ(merged.stroke,
              (Stroke{.width = 2, .dash = std::vector<double>{4, 4}, .cap = Cap::butt}));
    EXPECT_EQ(merged.shadow, Shadow::none);
    EXPECT_EQ(merged.size, 20);
    EXPECT_EQ(merged.weight, FontWeight::bold);

    // A stroke on one side only is taken as it is.
    EXPECT_EQ(Style{}.merged(base).stroke, base.stroke);
    EXPECT_EQ(base.merged(Style{}), base);
    EXPECT_EQ(fullStyle().merged(Style::presetNamed("minimal")).preset, "minimal");
}

TEST(StyleTest, PresetOnlyLooksAtEveryFieldButThePreset) {
    EXPECT_TRUE(Style{}.isPresetOnly());
    EXPECT_TRUE(Style::presetNamed("dark").isPresetOnly());
    EXPECT_FALSE(Style{.opacity = 1}.isPresetOnly());
    EXPECT_FALSE((Style{.preset = "dark", .background = RGBAColors::clear}.isPresetOnly()));
    EXPECT_FALSE(fullStyle().isPresetOnly());
}

struct StyleSamples {
    using Value = Style;
    static std::vector<Style> distinct() {
        return {fullStyle(), fullStyle().merged(Style{.size = 19})};
    }
    static std::vector<std::pair<Style, Style>> alike() {
        return {{fullStyle(), fullStyle()}, {Style{.size = 0.0}, Style{.size = -0.0}}};
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(Style, ValueSemanticsTest, StyleSamples);

TEST(StyleTest, EnumerationsKeepTheirOrderAndRawValues) {
    const char* weights[] = {"ultralight", "thin", "light", "regular", "medium",
                             "semibold",   "bold", "heavy", "black"};
    ASSERT_EQ(allFontWeights.size(), std::size(weights));
    for (std::size_t i = 0; i < std::size(weights); ++i) {
        EXPECT_EQ(rawValue(allFontWeights[i]), weights[i]);
        EXPECT_EQ(fontWeightFromRawValue(weights[i]), allFontWeights[i]);
    }
    const char* aligns[] = {"left", "center", "right"};
    ASSERT_EQ(Style::allTextAligns.size(), std::size(aligns));
    for (std::size_t i = 0; i < std::size(aligns); ++i) {
        EXPECT_EQ(rawValue(Style::allTextAligns[i]), aligns[i]);
        EXPECT_EQ(textAlignFromRawValue(aligns[i]), Style::allTextAligns[i]);
    }
    EXPECT_FALSE(fontWeightFromRawValue("Bold").has_value());
    EXPECT_FALSE(textAlignFromRawValue("centre").has_value());
    EXPECT_EQ(Style::fieldNames().size(), 11U);
    EXPECT_EQ(Style::strokeFieldSuggestions(),
              (std::vector<std::string>{"stroke.dash", "stroke.cap", "stroke.width"}));
}

} // namespace
} // namespace vorn
