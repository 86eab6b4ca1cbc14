#include "VornDocument/AnnotationInput/CanvasPatch.hpp"

#include "VornCore/JSON/JSONReader.hpp"
#include "VornDocument/Coding/DocumentCoders.hpp"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace vorn {
namespace {

CanvasPatch read(std::string_view text) {
    return decodeJSONText<CanvasPatch>(text, DocumentCoders::decodingOptions(true));
}

DocumentCanvas framedCanvas() {
    DocumentCanvas canvas;
    canvas.width = 100;
    canvas.height = 80;
    canvas.border = read(R"({"border": {"width": 2}})").border;
    canvas.inset = CanvasInset{.width = 3};
    canvas.grain = 0.1;
    canvas.cutouts =
        read(R"({"cutouts": {"axis": "horizontal", "from": 10, "to": 20}})").cutouts.value();
    canvas.watermark = CanvasWatermark{};
    return canvas;
}

TEST(CanvasPatchTest, ReadsRemovalWordsOnlyWhereASettingCanBeSwitchedOff) {
    for (const char* value : {"null", R"("none")", R"("OFF")", R"("No")", R"("free")", "false"}) {
        SCOPED_TRACE(value);
        const auto patch = read(std::string(R"({"border": )") + value + "}");
        EXPECT_TRUE(patch.removesBorder);
        EXPECT_FALSE(patch.border);
    }
    EXPECT_TRUE(read(R"({"background": null})").removesBackground);
    EXPECT_TRUE(read(R"({"background": "None"})").removesBackground);
    EXPECT_THROW(read(R"({"background": false})"), JSONDecodingError);
    EXPECT_TRUE(read("{}").isEmpty());
}

TEST(CanvasPatchTest, ReadsGrainAsAFractionOrAPercentage) {
    const std::pair<const char*, double> cases[] = {
        {"5", 0.05}, {"0.5", 0.5}, {"100", 1}, {"0", 0}};
    for (const auto& [text, grain] : cases)
        EXPECT_DOUBLE_EQ(*read(std::string(R"({"grain": )") + text + "}").grain, grain) << text;
    EXPECT_THROW(read(R"({"grain": -1})"), JSONDecodingError);
    EXPECT_THROW(read(R"({"grain": 150})"), JSONDecodingError);

    const auto canvas = framedCanvas();
    EXPECT_EQ(read(R"({"grain": 0.5})").applied(canvas).grain, 0.2);
    EXPECT_EQ(read(R"({"grain": 100})").applied(canvas).grain, 0.2);
    EXPECT_FALSE(read(R"({"grain": 0})").applied(canvas).grain);
}

TEST(CanvasPatchTest, AppliesChangesAndRemovalsAndNothingElse) {
    const auto canvas = framedCanvas();
    EXPECT_EQ(CanvasPatch{}.applied(canvas), canvas);

    for (const char* cutouts : {"null", "[]"})
        EXPECT_TRUE(
            read(std::string(R"({"cutouts": )") + cutouts + "}").applied(canvas).cutouts.empty());
    EXPECT_EQ(read("{}").applied(canvas).cutouts.size(), 1u);
    EXPECT_FALSE(read(R"({"inset": {"width": 0}})").applied(canvas).inset);
    EXPECT_FALSE(read(R"({"watermark": false})").applied(canvas).watermark);
    EXPECT_FALSE(read(R"({"watermark": null})").applied(canvas).watermark);
    EXPECT_TRUE(read(R"({"watermark": true})").applied(canvas).watermark);

    auto withSubject = canvas;
    withSubject.subject = CanvasSubject(CanvasSubject::Method::transparent);
    CanvasPatch both;
    both.subject = CanvasSubject(CanvasSubject::Method::transparent);
    both.removesSubject = true;
    EXPECT_FALSE(both.applied(withSubject).subject);

    const auto resized = read(R"({"width": 50, "padding": 12, "border": "off"})").applied(canvas);
    EXPECT_EQ(resized.width, 50);
    EXPECT_EQ(resized.height, 80);
    EXPECT_EQ(resized.padding, 12);
    EXPECT_FALSE(resized.border);
}

TEST(CanvasPatchTest, WritesWhatReadsBackAsTheSamePatch) {
    for (
        const char* text :
        {R"({"grain": "none"})", R"({"background": "none", "border": null, "inset": 4})",
         R"({"width": 10, "height": 20, "scale": 2, "cutouts": [], "watermark": true, "subject": "none"})",
         R"({"background": "#FF0000", "grain": 0.1, "edgeEffect": false})"}) {
        SCOPED_TRACE(text);
        const auto patch = read(text);
        EXPECT_EQ(read(patch.toJSON().dump()), patch);
    }
    CanvasPatch removed;
    removed.removesGrain = true;
    EXPECT_EQ(removed.toJSON().dump(), R"({"grain":"none"})");
}

} // namespace
} // namespace vorn
