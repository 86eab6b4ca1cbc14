#include "VornDocument/Canvas/CanvasBackground.hpp"

#include "Support/ValueSemantics.hpp"
#include "VornDocument/ReadFailure.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vorn {
namespace {

const std::string ids = "night-shift, bayou-dusk, reradeza, aurora, deep-ocean, midnight, "
                        "graphite, peach-fizz, lavender-haze, citrus, cloud";

TEST(CanvasBackgroundTest, WritesTheTypedObject) {
    const std::pair<CanvasBackground, const char*> cases[] = {
        {CanvasBackground::solid({255, 0, 0, 255}), R"({"type": "solid", "color": "#FF0000FF"})"},
        {CanvasBackground::gradient({{0, 0, 0, 255}, {255, 255, 255, 255}}),
         R"({"type": "gradient", "colors": ["#000000FF", "#FFFFFFFF"], "angle": 90})"},
        {CanvasBackground::image("assets/paper.png"),
         R"({"type": "image", "asset": "assets/paper.png"})"},
        {CanvasBackground::wallpaper("aurora"), R"({"type": "wallpaper", "id": "aurora"})"},
    };
    for (const auto& [background, json] : cases) {
        EXPECT_EQ(background.toJSON(), nlohmann::ordered_json::parse(json));
        for (bool lenient : {false, true})
            EXPECT_EQ(readDocumentJSON<CanvasBackground>(json, lenient), background) << json;
    }
}

TEST(CanvasBackgroundTest, ReadsTextsByReadingMode) {
    const std::tuple<const char*, bool, CanvasBackground> cases[] = {
        {R"("#FF0000")", false, CanvasBackground::solid({255, 0, 0, 255})},
        {R"("#FF0000")", true, CanvasBackground::solid({255, 0, 0, 255})},
        {R"("night-shift")", true, CanvasBackground::wallpaper("night-shift")},
        {R"("Night Shift")", true, CanvasBackground::wallpaper("night-shift")},
        {R"("blue")", true, CanvasBackground::wallpaper("deep-ocean")},
        {R"("bad")", true, CanvasBackground::solid({0xBB, 0xAA, 0xDD, 255})},
        {R"({"type": "wallpaper", "id": "anything"})", false,
         CanvasBackground::wallpaper("anything")},
        {R"({"type": "wallpaper", "id": "Night_Shift"})", true,
         CanvasBackground::wallpaper("night-shift")},
        {R"({"type": "solid", "color": "red"})", true,
         CanvasBackground::solid(*RGBAColor::fromLenientText("red"))},
        {R"({"type": "image", "asset": "assets/a.png", "fit": "cover"})", false,
         CanvasBackground::image("assets/a.png")},
    };
    for (const auto& [json, lenient, background] : cases)
        EXPECT_EQ(readDocumentJSON<CanvasBackground>(json, lenient), background) << json;
}

TEST(CanvasBackgroundTest, RefusesWhatIsNotABackground) {
    const auto notABackground = [](const char* text) {
        return "invalid document: at (root): a background is a color string, a wallpaper id (" +
               ids +
               ") or {\"type\": \"solid\" | \"gradient\" | \"image\" | \"wallpaper\", ...}, got "
               "\"" +
               text + "\"";
    };
    const std::tuple<const char*, bool, std::string> cases[] = {
        {R"("night-shift")", false, notABackground("night-shift")},
        {R"("red")", false, notABackground("red")},
        {R"("red")", true, notABackground("red")},
        {R"({"type": "wallpaper", "id": "nigth-shift"})", true,
         "invalid document: at id: unknown wallpaper 'nigth-shift' (did you mean "
         "'night-shift'?); use one of " +
             ids},
        {R"({"type": "wallpaper", "id": "anything"})", true,
         "invalid document: at id: unknown wallpaper 'anything'; use one of " + ids},
        {R"({"type": "image", "asset": "assets/a.png", "fit": "cover"})", true,
         "invalid document: at (root): unknown field 'fit' for image background; allowed: asset, "
         "type"},
        {R"({"type": "Solid", "color": "#FFFFFF"})", false,
         "invalid document: at type: has an unknown value \"Solid\""},
        {"12", false, "invalid document: at (root): expected an object but found a number instead"},
        {"[1]", true, "invalid document: at (root): expected an object but found an array instead"},
    };
    for (const auto& [json, lenient, message] : cases)
        EXPECT_EQ(documentReadFailure<CanvasBackground>(json, lenient), message) << json;
}

struct CanvasBackgroundSamples {
    using Value = CanvasBackground;
    static std::vector<CanvasBackground> distinct() {
        return {CanvasBackground::solid({1, 2, 3, 4}),
                CanvasBackground::gradient({{1, 2, 3, 4}}, 45),
                CanvasBackground::gradient({{1, 2, 3, 4}}), CanvasBackground::wallpaper("a"),
                CanvasBackground::image("a")};
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(CanvasBackground, ValueSemanticsTest, CanvasBackgroundSamples);

} // namespace
} // namespace vorn
