#include "VornDocument/Canvas/LookWatermark.hpp"

#include "VornDocument/ReadFailure.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace vorn {
namespace {

using Position = CanvasWatermark::Position;
using Anchor = CanvasWatermark::Anchor;
using ColorChoice = CanvasWatermark::ColorChoice;

LookWatermark read(const char* json) { return readDocumentJSON<LookWatermark>(json, false); }

TEST(LookWatermarkTest, FillsInDefaultsThatFollowOtherKeys) {
    const auto empty = read("{}");
    EXPECT_EQ(empty, LookWatermark());
    EXPECT_EQ(empty.position, Position::bottomRight);
    EXPECT_EQ(empty.anchor, Anchor::frame);
    EXPECT_EQ(empty.margin, 0.03);
    EXPECT_EQ(empty.size, 0.04);
    EXPECT_EQ(empty.opacity, 0.85);
    EXPECT_EQ(read(R"({"logo": "anything"})").size, 0.06);
    EXPECT_EQ(read(R"({"tile": true})").opacity, 0.15);
    // Null counts as absent, for every key.
    EXPECT_EQ(read(R"({"text": null, "logo": null, "position": null, "anchor": null, "margin": null,
                      "size": null, "opacity": null, "tile": null, "color": null})"),
              LookWatermark());
}

TEST(LookWatermarkTest, ClampsAndFallsBackSilently) {
    EXPECT_EQ(read(R"({"margin": -1})").margin, 0);
    EXPECT_EQ(read(R"({"margin": 0.9})").margin, 0.25);
    EXPECT_EQ(read(R"({"size": 0})").size, 0.005);
    EXPECT_EQ(read(R"({"size": 2})").size, 0.4);
    EXPECT_EQ(read(R"({"opacity": 1.5})").opacity, 1);
    EXPECT_EQ(read(R"({"position": "top"})").position, Position::top);
    EXPECT_EQ(read(R"({"position": "Top-Left"})").position, Position::bottomRight);
    EXPECT_EQ(read(R"({"anchor": "canvas"})").anchor, Anchor::frame);
    EXPECT_EQ(read(R"({"anchor": "image"})").anchor, Anchor::image);
    EXPECT_EQ(read(R"({"color": "theme"})").color, ColorChoice::theme());
    EXPECT_EQ(read(R"({"color": "Theme"})").color, ColorChoice::automatic());
    EXPECT_EQ(read(R"({"color": "#ff0000"})").color, ColorChoice::custom({255, 0, 0, 255}));
}

TEST(LookWatermarkTest, FailsOnlyOnAWrongJSONType) {
    const std::pair<const char*, std::string> cases[] = {
        {R"({"margin": "5%"})",
         "invalid document: at margin: expected a number but found a string instead"},
        {R"({"tile": 1})",
         "invalid document: at tile: expected a boolean but found a number instead"},
        {R"("brand")",
         "invalid document: at (root): expected an object but found a string instead"},
    };
    for (const auto& [json, message] : cases)
        EXPECT_EQ(documentReadFailure<LookWatermark>(json, false), message) << json;
}

TEST(LookWatermarkTest, WritesEveryKeyAndReadsBack) {
    const LookWatermark watermark("© {year}", "brand:acme", Position::top, Anchor::image, 0.1, 0.2,
                                  std::nullopt, true, ColorChoice::custom({255, 0, 0, 255}));
    EXPECT_EQ(watermark.opacity, 0.15);
    EXPECT_EQ(watermark.toJSON(), nlohmann::ordered_json::parse(R"({
        "text": "© {year}", "logo": "brand:acme", "position": "top", "anchor": "image",
        "margin": 0.1, "size": 0.2, "opacity": 0.15, "tile": true, "color": "#FF0000FF"})"));
    EXPECT_EQ(read(watermark.toJSON().dump().c_str()), watermark);
    EXPECT_EQ(LookWatermark().toJSON().count("text"), 0u);
}

TEST(LookWatermarkTest, FindsLogoIDs) {
    EXPECT_EQ(LookWatermark(std::nullopt, "brand:acme", Position::top, Anchor::image, 0, {}, {},
                            false, {})
                  .logoID(),
              "acme");
    for (const char* logo : {"brand:", "acme"}) {
        LookWatermark watermark;
        watermark.logo = logo;
        EXPECT_EQ(watermark.logoID(), std::nullopt) << logo;
    }
    const std::pair<std::optional<std::string>, std::optional<std::string>> assets[] = {
        {"assets/watermark-acme.png", "acme"}, {"watermark-acme.png", "acme"},
        {"watermark-acme-dark.png", {}},       {"watermark-.png", {}},
        {"assets/assets/watermark-a.png", {}}, {std::nullopt, {}},
    };
    for (const auto& [asset, id] : assets)
        EXPECT_EQ(LookWatermark::logoID(asset), id) << asset.value_or("(none)");
    EXPECT_EQ(LookWatermark::assetName("acme", false), "watermark-acme.png");
    EXPECT_EQ(LookWatermark::assetName("acme", true), "watermark-acme-dark.png");
}

TEST(LookWatermarkTest, ConvertsToAndFromTheCanvasForm) {
    CanvasWatermark canvas;
    canvas.text = "hi";
    canvas.image = "assets/watermark-acme.png";
    canvas.position = Position::left;
    EXPECT_EQ(LookWatermark(canvas, std::nullopt).logo, std::nullopt);
    const LookWatermark look(canvas, "acme");
    EXPECT_EQ(look.logo, "brand:acme");
    EXPECT_EQ(look.text, "hi");
    EXPECT_EQ(look.position, Position::left);

    const auto darkOnly = look.canvasWatermark(std::nullopt, "assets/watermark-acme-dark.png");
    EXPECT_EQ(darkOnly.image, std::nullopt);
    EXPECT_EQ(darkOnly.imageDark, std::nullopt);
    const auto both = look.canvasWatermark("assets/a.png", "assets/b.png");
    EXPECT_EQ(both.image, "assets/a.png");
    EXPECT_EQ(both.imageDark, "assets/b.png");
    EXPECT_EQ(both.position, Position::left);
}

TEST(LookWatermarkTest, ShowsAgentsABrandLogoWithoutItsID) {
    LookWatermark logoOnly;
    logoOnly.logo = "acme"; // not a brand id, yet a logo all the same
    logoOnly.color = CanvasWatermark::ColorChoice::custom(RGBAColor(255, 0, 0, 255));
    const nlohmann::ordered_json value = logoOnly.agentValue();
    std::vector<std::string> keys;
    for (const auto& [key, member] : value.items()) keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"anchor", "color", "image", "margin", "opacity",
                                              "position", "size", "tile"}));
    EXPECT_EQ(value["image"], nlohmann::ordered_json({{"brand", true}}));
    EXPECT_EQ(value["color"], "#FF0000FF");
    EXPECT_EQ(value["size"], CanvasWatermark::defaultTextSize);
    EXPECT_EQ(value["position"], "bottomRight");

    LookWatermark textOnly;
    textOnly.text = "© {year}";
    const nlohmann::ordered_json text = textOnly.agentValue();
    EXPECT_EQ(text["text"], "© {year}");
    EXPECT_FALSE(text.contains("image"));
    EXPECT_FALSE(text.contains("logo"));
    EXPECT_EQ(text["color"], "auto");
}

} // namespace
} // namespace vorn
