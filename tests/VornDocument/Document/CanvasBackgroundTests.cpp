#include "VornDocument/Document/CanvasBackground.hpp"

#include "VornDocument/ReadFailure.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <tuple>

namespace vorn {
namespace {

const std::string wallpaperIDs = "night-shift, bayou-dusk, reradeza, aurora, deep-ocean, midnight, "
                                 "graphite, peach-fizz, lavender-haze, citrus, cloud";

std::string notABackground(const std::string& text) {
    return "invalid document: at (root): a background is a color string, a wallpaper id (" +
           wallpaperIDs +
           R"() or {"type": "solid" | "gradient" | "image" | "wallpaper", ...}, got ")" + text +
           "\"";
}

TEST(CanvasBackgroundTest, WritesTheTypedObjectFormAndReadsItBack) {
    const std::pair<CanvasBackground, nlohmann::json> cases[] = {
        {CanvasBackground::solid(RGBAColor(255, 0, 0, 255)),
         {{"type", "solid"}, {"color", "#FF0000FF"}}},
        {CanvasBackground::gradient({RGBAColor(0, 0, 0, 255), RGBAColor(255, 255, 255, 255)}, 90),
         {{"type", "gradient"}, {"colors", {"#000000FF", "#FFFFFFFF"}}, {"angle", 90}}},
        {CanvasBackground::image("assets/paper.png"),
         {{"type", "image"}, {"asset", "assets/paper.png"}}},
        {CanvasBackground::wallpaper("night-shift"),
         {{"type", "wallpaper"}, {"id", "night-shift"}}},
    };
    for (const auto& [background, json] : cases) {
        SCOPED_TRACE(json.dump());
        EXPECT_EQ(background.toJSON(), json);
        for (bool lenient : {false, true})
            EXPECT_EQ(readDocumentJSON<CanvasBackground>(json.dump(), lenient), background);
    }
}

TEST(CanvasBackgroundTest, ReadsTextsAsColoursAndLenientlyAsWallpapers) {
    const auto red = CanvasBackground::solid(RGBAColor(255, 0, 0, 255));
    const auto bad = CanvasBackground::solid(RGBAColor(0xBB, 0xAA, 0xDD, 255));
    const std::tuple<const char*, bool, CanvasBackground> cases[] = {
        {R"("#FF0000")", false, red},
        {R"("#FF0000")", true, red},
        {R"("bad")", false, bad},
        {R"("bad")", true, bad},
        {R"("night-shift")", true, CanvasBackground::wallpaper("night-shift")},
        {R"("Night Shift")", true, CanvasBackground::wallpaper("night-shift")},
        {R"("blue")", true, CanvasBackground::wallpaper("deep-ocean")},
        {R"({"type": "gradient", "colors": ["#000000"], "angle": null})", false,
         CanvasBackground::gradient({RGBAColor(0, 0, 0, 255)}, 90)},
        {R"({"type": "wallpaper", "id": "anything"})", false,
         CanvasBackground::wallpaper("anything")},
        {R"({"type": "wallpaper", "id": "Night_Shift"})", true,
         CanvasBackground::wallpaper("night-shift")},
        {R"({"type": "image", "asset": "assets/a.png", "fit": "cover"})", false,
         CanvasBackground::image("assets/a.png")},
        {R"({"type": "solid", "color": "red"})", true,
         CanvasBackground::solid(*RGBAColor::fromLenientText("red"))},
    };
    for (const auto& [json, lenient, background] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(readDocumentJSON<CanvasBackground>(json, lenient), background);
    }
}

TEST(CanvasBackgroundTest, RefusesMalformedBackgroundsNamingThePath) {
    const std::tuple<const char*, bool, std::string> cases[] = {
        {R"("night-shift")", false, notABackground("night-shift")},
        {R"("blue")", false, notABackground("blue")},
        {R"("red")", true, notABackground("red")},
        {R"x("rgb(1, 2, 3)")x", true, notABackground("rgb(1, 2, 3)")},
        {"12", false, "invalid document: at (root): expected an object but found a number instead"},
        {"[1]", true, "invalid document: at (root): expected an object but found an array instead"},
        {R"({"type": "Solid", "color": "#FFFFFF"})", false,
         R"(invalid document: at type: has an unknown value "Solid")"},
        {R"({"color": "#FFFFFF"})", false,
         "invalid document: at type: required field 'type' is missing"},
        {R"({"type": "solid", "color": "red"})", false,
         R"(invalid document: at color: expected a color like "#FF3B30" or "#FF3B30CC", got "red")"},
        {R"({"type": "gradient"})", false,
         "invalid document: at colors: required field 'colors' is missing"},
        {R"({"type": "image", "asset": "assets/a.png", "fit": "cover"})", true,
         "invalid document: at (root): unknown field 'fit' for image background; allowed: asset, "
         "type"},
        {R"({"type": "wallpaper", "id": "nigth-shift"})", true,
         "invalid document: at id: unknown wallpaper 'nigth-shift' (did you mean 'night-shift'?); "
         "use one of " +
             wallpaperIDs},
        {R"({"type": "wallpaper", "id": "anything"})", true,
         "invalid document: at id: unknown wallpaper 'anything'; use one of " + wallpaperIDs},
    };
    for (const auto& [json, lenient, message] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(documentReadFailure<CanvasBackground>(json, lenient), message);
    }
}

} // namespace
} // namespace vorn
