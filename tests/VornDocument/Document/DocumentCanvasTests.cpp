#include "VornDocument/Document/DocumentCanvas.hpp"

#include "VornDocument/ReadFailure.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <tuple>

namespace vorn {
namespace {

TEST(DocumentCanvasTest, ReadsAMinimalCanvasWithDefaultsAndWritesOnlyWhatDiffers) {
    const auto canvas = readDocumentJSON<DocumentCanvas>(
        R"({"width": 800, "height": 600, "padding": 0, "cutouts": [], "background": "none",
            "grain": 0, "cornerRadius": null})",
        false);
    EXPECT_EQ(canvas, (DocumentCanvas{.width = 800, .height = 600}));
    EXPECT_EQ(canvas.toJSON().dump(), R"({"width":800,"height":600,"scale":1.0})");
}

TEST(DocumentCanvasTest, RoundTripsEveryField) {
    DocumentCanvas canvas{.width = 1200, .height = 900, .scale = 2};
    canvas.background = CanvasBackground::wallpaper("aurora");
    canvas.padding = 64;
    canvas.cornerRadius = 12;
    canvas.shadow = Shadow{RGBAColor(0, 0, 0, 102), 12, 0, 4};
    canvas.cutouts = {Cutout{Cutout::Axis::horizontal, 100, 200, Cutout::Edge::wave}};
    canvas.border = CanvasBorder{4, RGBAColor(28, 28, 30, 255)};
    canvas.inset = CanvasInset{8, RGBAColors::white};
    canvas.grain = 0.05;
    const auto json = canvas.toJSON();
    for (const char* key :
         {"background", "padding", "cornerRadius", "shadow", "cutouts", "border", "inset", "grain"})
        EXPECT_TRUE(json.contains(key)) << key;
    for (bool lenient : {false, true}) {
        const auto back = readDocumentJSON<DocumentCanvas>(json.dump(), lenient);
        EXPECT_EQ(back, canvas);
        EXPECT_EQ(std::hash<DocumentCanvas>{}(back), std::hash<DocumentCanvas>{}(canvas));
    }
}

TEST(DocumentCanvasTest, TakesEverySpellingOfNoBackground) {
    for (const char* background : {"null", R"("none")", R"("NONE")"}) {
        SCOPED_TRACE(background);
        const auto json =
            std::string(R"({"width": 1, "height": 1, "background": )") + background + "}";
        EXPECT_EQ(readDocumentJSON<DocumentCanvas>(json, true).background, std::nullopt);
    }
}

TEST(DocumentCanvasTest, KeepsGrainWithinItsRange) {
    const auto grainOf = [](const std::string& grain) {
        return readDocumentJSON<DocumentCanvas>(
                   R"({"width": 1, "height": 1, "grain": )" + grain + "}", false)
            .grain;
    };
    EXPECT_EQ(grainOf("0"), std::nullopt);
    EXPECT_EQ(grainOf("null"), std::nullopt);
    EXPECT_EQ(grainOf("0.2"), 0.2);
    EXPECT_EQ(grainOf("0.0001"), 0.0001);
}

TEST(DocumentCanvasTest, DerivesBoundsAndContentFromTheCutouts) {
    DocumentCanvas canvas{.width = 800, .height = 600};
    EXPECT_EQ(canvas.contentSize(), (PixelSize{800, 600}));
    canvas.cutouts = {Cutout{Cutout::Axis::horizontal, 250, 150}};
    EXPECT_EQ(canvas.bounds(), (PixelRect{0, 0, 800, 600}));
    EXPECT_EQ(canvas.contentSize(), (PixelSize{800, 500}));
    EXPECT_EQ(canvas.contentBounds(), (PixelRect{0, 0, 800, 500}));
    EXPECT_EQ(canvas.cutoutMap().rows().size(), 1u);
    canvas.setPixelSize({40, 30});
    EXPECT_EQ(canvas.pixelSize(), (PixelSize{40, 30}));
}

TEST(DocumentCanvasTest, ReportsTheSchemaFieldsItUses) {
    DocumentCanvas canvas{.width = 1, .height = 1};
    EXPECT_FALSE(canvas.usesSchema2Fields() || canvas.usesSchema3Fields() ||
                 canvas.usesSchema4Fields() || canvas.usesSchema5Fields());
    canvas.background = CanvasBackground::solid(RGBAColors::white);
    EXPECT_FALSE(canvas.usesSchema3Fields());
    canvas.background = CanvasBackground::wallpaper("cloud");
    EXPECT_TRUE(canvas.usesSchema3Fields());
    canvas.inset = CanvasInset{2};
    EXPECT_TRUE(canvas.usesSchema4Fields());
    EXPECT_FALSE(canvas.usesSchema5Fields());
    EXPECT_FALSE(canvas.hasLiftedSubject());
    canvas.border = CanvasBorder{1};
    EXPECT_TRUE(canvas.usesSchema2Fields());
}

TEST(DocumentCanvasTest, RefusesMalformedCanvasesNamingThePath) {
    const std::tuple<const char*, bool, std::string> cases[] = {
        {R"({"height": 1})", false, "at width: required field 'width' is missing"},
        {R"({"width": 1})", false, "at height: required field 'height' is missing"},
        {R"({"width": "1", "height": 1})", false,
         "at width: expected a number but found a string instead"},
        {R"({"width": 1, "height": 1, "scale": true})", false,
         "at scale: expected a number but found a boolean instead"},
        {R"({"width": 1, "height": 1, "grain": 0.21})", false,
         "at grain: grain is 0 to 0.2; got 0.21"},
        {R"({"width": 1, "height": 1, "grain": -0.01})", false,
         "at grain: grain is 0 to 0.2; got -0.01"},
        {R"({"width": 1, "height": 1, "grain": 1})", false, "at grain: grain is 0 to 0.2; got 1.0"},
        {R"({"width": 1, "height": 1, "cutouts": {}})", false,
         "at cutouts: expected an array but found an object instead"},
        {R"({"width": 1, "height": 1, "background": "plaid"})", false,
         "at background: a background is a color string, a wallpaper id (night-shift, bayou-dusk, "
         "reradeza, aurora, deep-ocean, midnight, graphite, peach-fizz, lavender-haze, citrus, "
         R"(cloud) or {"type": "solid" | "gradient" | "image" | "wallpaper", ...}, got "plaid")"},
        {R"({"width": 10, "height": 10, "crop": [0, 0, 5, 5]})", true,
         "at (root): unknown field 'crop' for canvas ('crop': crop goes at the top level of the "
         "spec, next to canvas, not inside it.); allowed: background, border, cornerRadius, "
         "cutouts, edgeEffect, grain, height, inset, mark, padding, scale, shadow, size, subject, "
         "watermark, width"},
    };
    for (const auto& [json, lenient, message] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(documentReadFailure<DocumentCanvas>(json, lenient),
                  "invalid document: " + message);
    }
    EXPECT_NO_THROW(readDocumentJSON<DocumentCanvas>(
        R"({"width": 10, "height": 10, "crop": [0, 0, 5, 5]})", false));
}

} // namespace
} // namespace vorn
