#include "VornDocument/Canvas/BeautifySpec.hpp"

#include "VornDocument/ReadFailure.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vorn {
namespace {

using ShadowChoice = BeautifySpec::ShadowChoice;
using Parameters = BeautifySpec::Parameters;
using Given = std::set<std::string>;

const RGBAColor flameRed{0xFF, 0x3B, 0x30, 0xFF};

BeautifySpec read(std::string_view json) { return readDocumentJSON<BeautifySpec>(json, true); }

TEST(BeautifySpecCodingTest, ReadsWordsAndBooleansInAnyCase) {
    for (const char* on :
         {"true", R"("yes")", R"("Standard")", R"("AUTO")", R"("default")", R"("On")"})
        EXPECT_EQ(read(on), BeautifySpec(true)) << on;
    for (const char* off : {"false", R"("off")", R"("No")", R"("NONE")"})
        EXPECT_EQ(read(off), BeautifySpec(false)) << off;
    const auto match = read(R"("Match")");
    EXPECT_TRUE(match.match);
    EXPECT_EQ(match.given, Given{"background"});
}

TEST(BeautifySpecCodingTest, ReadsABackgroundStandingAlone) {
    const auto solid = read(R"("#FF3B30")");
    EXPECT_TRUE(solid.isEnabled);
    EXPECT_EQ(solid.background, CanvasBackground::solid(flameRed));
    EXPECT_EQ(solid.given, Given{"background"});
    EXPECT_EQ(read(R"("Night Shift")").background, CanvasBackground::wallpaper("night-shift"));
    EXPECT_EQ(documentReadFailure<BeautifySpec>(R"("#FF3B30")", false), "read without an error");
}

TEST(BeautifySpecCodingTest, ReadsEveryKeyOfTheObjectForm) {
    const std::tuple<const char*, BeautifySpec::Parameters> cases[] = {
        {R"({"wallpaper": "Night_Shift"})",
         {.background = CanvasBackground::wallpaper("night-shift")}},
        {R"({"color": "red"})", {.background = CanvasBackground::solid(flameRed)}},
        {R"({"gradient": ["#000", "#FFF"]})",
         {.background = CanvasBackground::gradient({{0, 0, 0, 255}, {255, 255, 255, 255}}, 135)}},
        {R"({"gradient": {"type": "gradient", "colors": ["#000"], "angle": 10}})",
         {.background = CanvasBackground::gradient({{0, 0, 0, 255}}, 10)}},
        {R"({"image": "logo.png"})", {.background = CanvasBackground::image("assets/logo.png")}},
        {R"({"image": "assets/logo.png"})",
         {.background = CanvasBackground::image("assets/logo.png")}},
        {R"({"background": "Transparent"})", {.removesBackground = true}},
        {R"({"background": null})", {.removesBackground = true}},
        {R"({"background": "match"})", {.match = true}},
        {R"({"background": "match", "match": false})",
         {.match = false, .given = Given{"background"}}},
        {R"({"background": {"type": "image", "asset": "assets/a.png"}})",
         {.background = CanvasBackground::image("assets/a.png")}},
        {R"({"padding": "Auto"})", {.given = Given{"padding"}}},
        {R"({"padding": 30, "cornerRadius": 8})", {.padding = 30, .cornerRadius = 8}},
        {R"({"cornerRadius": null})", {.given = Given{"cornerRadius"}}},
        {R"({"shadow": 0})", {.shadow = ShadowChoice::none()}},
        {R"({"shadow": "Off"})", {.shadow = ShadowChoice::none()}},
        {R"({"shadow": null})", {.shadow = ShadowChoice::none()}},
        {R"({"shadow": 12})", {.shadow = ShadowChoice::radius(12)}},
        {R"({"shadow": true})", {.given = Given{"shadow"}}},
        {R"({"shadow": {"radius": 10}})",
         {.shadow = ShadowChoice::custom(Shadow{{0, 0, 0, 0x66}, 10, 0, 4})}},
        {R"({"size": "free"})", {.given = Given{"size"}}},
        {R"({"size": "16:9", "upscale": true})",
         {.size = CanvasSize(CanvasSize::Aspect{16, 9}), .upscale = true}},
        {R"({"trim": false, "balance": true})",
         {.trim = false, .balance = true, .given = Given{"trim", "balance"}}},
        {R"({"match": true})", {.match = true}},
        {R"({"look": "  Launch  "})", {.lookName = "Launch", .given = Given{"look"}}},
        {R"({"inset": false})", {.inset = 0}},
        {R"({"inset": 4})", {.inset = 4}},
        {R"({"inset": {"width": 4}})", {.inset = 4}},
        {R"({"inset": {"width": 4, "color": "#FF3B30"}})", {.inset = 4, .insetColor = flameRed}},
        {R"({"grain": 15})", {.grain = 0.15}},
        {R"({"grain": 0.1})", {.grain = 0.1}},
        {R"({"grain": 0.5})", {.grain = 0.5}},
        {R"({"watermark": false})", {.watermark = WatermarkChoice::off()}},
        {R"({"watermark": true})", {.watermark = WatermarkChoice::brand()}},
        {R"({"subject": "color"})", {.subject = SubjectRequest{.method = SubjectChoice::color}}},
        {R"({"mark": false})", {.given = Given{"mark"}}},
        {R"({"mark": true})", {.mark = CanvasMark{}}},
    };
    for (const auto& [json, parameters] : cases)
        EXPECT_EQ(read(json), BeautifySpec(parameters)) << json;
}

TEST(BeautifySpecCodingTest, RefusesBadValuesNamingTheKey) {
    const std::string wallpapers = "night-shift, bayou-dusk, reradeza, aurora, deep-ocean, "
                                   "midnight, graphite, peach-fizz, lavender-haze, citrus, cloud";
    const std::tuple<const char*, std::string> cases[] = {
        {R"({"wallpaper": "x", "color": "#000"})",
         "at (root): beautify takes one of wallpaper, color, gradient, image or background; got "
         "wallpaper and color"},
        {R"({"background": "none", "image": "a", "gradient": ["#000", "#FFF"]})",
         "at (root): beautify takes one of wallpaper, color, gradient, image or background; got "
         "gradient and image and background"},
        {R"({"background": "match", "match": true})",
         "at (root): beautify takes match or one of wallpaper, color, gradient, image or "
         "background, not both"},
        {R"({"wallpaper": "nigth-shift"})",
         "at wallpaper: unknown wallpaper 'nigth-shift' (did you mean 'night-shift'?); use one "
         "of " +
             wallpapers},
        {R"({"gradient": ["#000"]})", "at gradient: a gradient needs at least two colors"},
        {R"({"gradient": [1, 2]})", "at gradient: expected an object but found an array instead"},
        {R"({"look": "   "})",
         "at look: look is the name of a saved look (beautify_looks_list lists them)"},
        {R"({"grain": 120})", "at grain: grain is 0 to 0.2 (or a percentage up to 20); got 120.0"},
        {R"({"grain": -1})", "at grain: grain is 0 to 0.2 (or a percentage up to 20); got -1.0"},
        {R"({"padding": "wide"})", "at padding: expected a number but found a string instead"},
        {R"({"inset": true})", "at inset: expected an object but found a boolean instead"},
        {R"({"paddin": 3})",
         "at (root): unknown field 'paddin' for beautify (did you mean 'padding' for 'paddin'?); "
         "allowed: background, balance, color, cornerRadius, gradient, grain, image, inset, look, "
         "mark, match, padding, shadow, size, subject, trim, upscale, wallpaper, watermark"},
        {"12", "at (root): expected an object but found a number instead"},
    };
    for (const auto& [json, message] : cases)
        EXPECT_EQ(documentReadFailure<BeautifySpec>(json, true), "invalid document: " + message)
            << json;
    // Stored input ignores keys it does not know.
    EXPECT_EQ(readDocumentJSON<BeautifySpec>(R"({"paddin": 3})", false).given, Given{"paddin"});
}

TEST(BeautifySpecCodingTest, WritesTheStatedFieldsAndReadsThemBack) {
    EXPECT_EQ(BeautifySpec(false).toJSON(), false);
    EXPECT_EQ(BeautifySpec(true).toJSON(), nlohmann::ordered_json::object());
    EXPECT_EQ(read("{}"), BeautifySpec(true));
    EXPECT_EQ(read(R"({"padding": "auto"})").toJSON(), nlohmann::ordered_json::object());

    const BeautifySpec full(Parameters{.background = CanvasBackground::solid(flameRed),
                                       .padding = 30,
                                       .cornerRadius = 8,
                                       .shadow = ShadowChoice::radius(12),
                                       .size = CanvasSize(CanvasSize::Preset::wide),
                                       .upscale = true,
                                       .trim = false,
                                       .mark = CanvasMark{},
                                       .balance = true,
                                       .lookName = "Launch",
                                       .inset = 4,
                                       .insetColor = flameRed,
                                       .grain = 0.1,
                                       .watermark = WatermarkChoice::brand(),
                                       .subject = SubjectRequest{}});
    const auto written = full.toJSON();
    EXPECT_EQ(written.at("background"), CanvasBackground::solid(flameRed).toJSON());
    EXPECT_EQ(written.at("shadow"), 12);
    EXPECT_EQ(written.at("inset"), (CanvasInset{4, flameRed}).toJSON());
    EXPECT_EQ(written.at("look"), "Launch");
    auto expected = full;
    expected.given.insert("look");
    expected.given.insert("balance");
    EXPECT_EQ(read(written.dump()), expected);

    const std::tuple<BeautifySpec, nlohmann::ordered_json> shortForms[] = {
        {BeautifySpec(Parameters{.removesBackground = true}), {{"background", "none"}}},
        {BeautifySpec(Parameters{.shadow = ShadowChoice::none()}), {{"shadow", false}}},
        {BeautifySpec(Parameters{.match = true}), {{"match", true}}},
        {BeautifySpec(Parameters{.inset = 2}), {{"inset", 2}}},
        {BeautifySpec(Parameters{.shadow = ShadowChoice::custom(Shadow{flameRed, 3, 0, 1})}),
         {{"shadow", Shadow{flameRed, 3, 0, 1}.toJSON()}}},
    };
    for (const auto& [spec, json] : shortForms) {
        EXPECT_EQ(spec.toJSON(), json);
        EXPECT_EQ(read(json.dump()), spec) << json.dump();
    }
}

TEST(BeautifySpecCodingTest, ListsKeysAndAliases) {
    EXPECT_EQ(BeautifySpec::fieldNames().size(), 19u);
    EXPECT_EQ(BeautifySpec::synonyms().size(), 56u);
    EXPECT_EQ(BeautifySpec::synonyms().at("removeBg"), "subject");
    EXPECT_EQ(BeautifySpec::synonyms().at("theme"), "wallpaper");
    for (const auto& [alias, field] : BeautifySpec::synonyms())
        EXPECT_TRUE(BeautifySpec::fieldNames().contains(field)) << alias;
}

} // namespace
} // namespace vorn
