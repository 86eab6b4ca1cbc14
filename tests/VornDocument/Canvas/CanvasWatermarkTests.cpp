#include "VornDocument/Canvas/CanvasWatermark.hpp"

#include "Support/ValueSemantics.hpp"
#include "VornDocument/ReadFailure.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <ctime>
#include <string>

namespace vorn {
namespace {

using Position = CanvasWatermark::Position;
using Anchor = CanvasWatermark::Anchor;
using ColorChoice = CanvasWatermark::ColorChoice;

CanvasWatermark decode(std::string_view json, bool lenient) {
    return readDocumentJSON<CanvasWatermark>(json, lenient);
}

std::string failureOf(std::string_view json, bool lenient) {
    return documentReadFailure<CanvasWatermark>(json, lenient);
}

// Noon of a day in the local time zone, the zone the tokens are expanded in.
Date localNoon(int year, int month, int day) {
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = 12;
    fields.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&fields));
}

TEST(CanvasWatermarkTest, ReadsLenientPositionNames) {
    const std::pair<const char*, std::optional<Position>> cases[] = {
        {"Top-Left", Position::topLeft},   {"top_left", Position::topLeft},
        {"TOP LEFT", Position::topLeft},   {"top left 2", Position::topLeft},
        {"tl", Position::topLeft},         {"bottomRight", Position::bottomRight},
        {"centre", Position::center},      {"middle", Position::center},
        {"c", Position::center},           {"Centre-Centre", Position::center},
        {"middle-right", Position::right}, {"center right", Position::right},
        {"top-middle", Position::top},     {"right bottom", Position::bottomRight},
        {"left-center", std::nullopt},     {"center-top", std::nullopt},
        {"top left é", std::nullopt},      {"", std::nullopt},
    };
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(CanvasWatermark::positionNamed(name), expected);
    }
}

TEST(CanvasWatermarkTest, ReadsLenientAnchorNames) {
    const std::pair<const char*, std::optional<Anchor>> cases[] = {
        {"Screenshot", Anchor::image},    {"on-image", Anchor::image}, {"frame", Anchor::frame},
        {"On Background", Anchor::frame}, {"WHOLE", Anchor::frame},    {"the whole", std::nullopt},
        {"border", std::nullopt},
    };
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(CanvasWatermark::anchorNamed(name), expected);
    }
}

TEST(CanvasWatermarkTest, PlacesPositionsOnAThreeByThreeGrid) {
    for (int i = 0; i < 9; ++i) {
        const auto position = static_cast<Position>(i);
        EXPECT_EQ(CanvasWatermark::row(position), i / 3);
        EXPECT_EQ(CanvasWatermark::column(position), i % 3);
        EXPECT_EQ(CanvasWatermark::positionAt(i / 3, i % 3), position);
    }
    EXPECT_EQ(CanvasWatermark::positionAt(5, -1), Position::bottomLeft);
    EXPECT_EQ(CanvasWatermark::positionAt(1, 1), Position::center);
    EXPECT_EQ(CanvasWatermark::positionAt(-3, 7), Position::topRight);
}

TEST(CanvasWatermarkTest, DefaultsSizeByContentAndOpacityByTiling) {
    EXPECT_EQ(CanvasWatermark({.text = "x"}).size, CanvasWatermark::defaultTextSize);
    EXPECT_EQ(CanvasWatermark({.image = "assets/logo.png"}).size, CanvasWatermark::defaultLogoSize);
    EXPECT_EQ(CanvasWatermark({.text = "x", .size = 0.3}).size, 0.3);
    EXPECT_EQ(CanvasWatermark({.text = "x"}).opacity, CanvasWatermark::defaultOpacity);
    EXPECT_EQ(CanvasWatermark({.text = "x", .tile = true}).opacity,
              CanvasWatermark::defaultTiledOpacity);
    EXPECT_EQ(CanvasWatermark({.text = "x", .opacity = 0.5, .tile = true}).opacity, 0.5);
}

TEST(CanvasWatermarkTest, JudgesContentAndListsAssets) {
    const CanvasWatermark blank({.text = " \n\t"});
    EXPECT_FALSE(blank.hasContent());
    EXPECT_FALSE(blank.resolvedText().has_value());
    const CanvasWatermark logoOnly({.text = "  ", .image = "assets/logo.png"});
    EXPECT_TRUE(logoOnly.hasContent());
    EXPECT_FALSE(logoOnly.resolvedText().has_value());
    EXPECT_TRUE(CanvasWatermark({.image = ""}).hasContent());

    const CanvasWatermark both({.image = "assets/a.png", .imageDark = "assets/b.png"});
    EXPECT_EQ(both.assetReferences(), (std::vector<std::string>{"assets/a.png", "assets/b.png"}));
    EXPECT_TRUE(CanvasWatermark({.text = "x"}).assetReferences().empty());
}

TEST(CanvasWatermarkTest, ExpandsDateTokens) {
    const Date march5 = localNoon(2026, 3, 5);
    const std::pair<const char*, const char*> cases[] = {
        {"\u00A9 {year}", "\u00A9 2026"},
        {"{date}", "2026-03-05"},
        {"{year}/{year} {date}", "2026/2026 2026-03-05"},
        {"{YEAR}", "{YEAR}"},
        {"{ year }", "{ year }"},
        {"{{year}}", "{2026}"},
        {"year and date", "year and date"},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(CanvasWatermark::expandTokens(text, march5), expected);
    }
}

TEST(CanvasWatermarkTest, ResolvesTextUntrimmedWithTheGivenDateOrNow) {
    const CanvasWatermark watermark({.text = " \u00A9 {year} "});
    EXPECT_EQ(watermark.resolvedText(localNoon(2026, 1, 1)), " \u00A9 2026 ");

    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const auto resolved = watermark.resolvedText();
    const std::string thisYear = std::to_string(local.tm_year + 1900);
    // The year may turn between the two readings of the clock.
    const std::string nextYear = std::to_string(local.tm_year + 1901);
    ASSERT_TRUE(resolved.has_value());
    EXPECT_TRUE(*resolved == " \u00A9 " + thisYear + " " ||
                *resolved == " \u00A9 " + nextYear + " ")
        << *resolved;
}

TEST(CanvasWatermarkTest, ReadsDefaultsAndWritesEveryKeyButAbsentTexts) {
    const auto watermark = decode(R"({"text":"Acme"})", false);
    EXPECT_EQ(watermark, CanvasWatermark({.text = "Acme"}));
    EXPECT_EQ(watermark.position, Position::bottomRight);
    EXPECT_EQ(watermark.anchor, Anchor::frame);
    EXPECT_EQ(watermark.margin, 0.03);
    EXPECT_EQ(watermark.color, ColorChoice::automatic());

    EXPECT_EQ(watermark.toJSON(),
              nlohmann::ordered_json::parse(R"({"text":"Acme","position":"bottomRight",
        "anchor":"frame","margin":0.03,"size":0.04,"opacity":0.85,"tile":false,"color":"auto"})"));
    EXPECT_EQ(
        decode(R"({"image":"assets/l.png","tile":true})", false),
        CanvasWatermark({.image = "assets/l.png", .size = 0.06, .opacity = 0.15, .tile = true}));
}

TEST(CanvasWatermarkTest, WritesKeysInFieldOrderAndRoundTrips) {
    const CanvasWatermark full({.text = "\u00A9 {year} Acme",
                                .image = "assets/logo.png",
                                .imageDark = "assets/logo-dark.png",
                                .position = Position::topLeft,
                                .anchor = Anchor::image,
                                .margin = 0,
                                .size = 0.005,
                                .opacity = 1,
                                .tile = true,
                                .color = ColorChoice::custom(RGBAColor{255, 59, 48, 128})});
    const nlohmann::ordered_json written = full.toJSON();
    std::vector<std::string> keys;
    for (const auto& [key, value] : written.items()) keys.push_back(key);
    EXPECT_EQ(keys, CanvasWatermark::fieldNames());
    EXPECT_EQ(written["color"], "#FF3B3080");

    for (const bool lenient : {false, true}) {
        EXPECT_EQ(decode(written.dump(), lenient), full);
        for (const auto& choice : {ColorChoice::automatic(), ColorChoice::theme()}) {
            CanvasWatermark other = full;
            other.color = choice;
            EXPECT_EQ(decode(other.toJSON().dump(), lenient), other);
        }
    }
}

TEST(CanvasWatermarkTest, ReadsLenientSpellingsPercentagesAndColourNames) {
    const auto watermark = decode(R"({"text":"x","position":"Top-Left","anchor":"screenshot",
        "margin":3,"size":5,"opacity":50,"color":"red"})",
                                  true);
    EXPECT_EQ(watermark.position, Position::topLeft);
    EXPECT_EQ(watermark.anchor, Anchor::image);
    EXPECT_DOUBLE_EQ(watermark.margin, 0.03);
    EXPECT_DOUBLE_EQ(watermark.size, 0.05);
    EXPECT_DOUBLE_EQ(watermark.opacity, 0.5);
    EXPECT_EQ(watermark.color, ColorChoice::custom(RGBAColor{255, 59, 48, 255}));

    const std::pair<const char*, ColorChoice> colours[] = {
        {"AUTO", ColorChoice::automatic()},
        {"Automatic", ColorChoice::automatic()},
        {"Theme", ColorChoice::theme()},
        {"#fff", ColorChoice::custom(RGBAColor{255, 255, 255, 255})},
    };
    for (const bool lenient : {false, true})
        for (const auto& [text, expected] : colours) {
            SCOPED_TRACE(text);
            const auto json = nlohmann::ordered_json{{"text", "x"}, {"color", text}};
            EXPECT_EQ(decode(json.dump(), lenient).color, expected);
        }
    EXPECT_EQ(decode(R"({"text":"x","opacity":0,"margin":0,"size":0.005})", false).opacity, 0);
}

TEST(CanvasWatermarkTest, RefusesBadValuesWithTheirMessages) {
    const std::string positionMessage =
        "watermark position is one of topLeft, top, topRight, left, "
        "center, right, bottomLeft, bottom, bottomRight; got ";
    struct Case {
        const char* json;
        bool lenient;
        std::string message;
    };
    const Case cases[] = {
        {R"({"text":"x","position":"bottom-right"})", false,
         "invalid document: at position: " + positionMessage + "\"bottom-right\""},
        {R"({"text":"x","position":"BottomRight"})", false,
         "invalid document: at position: " + positionMessage + "\"BottomRight\""},
        {R"({"text":"x","position":"left-center"})", true,
         "invalid document: at position: " + positionMessage + "\"left-center\""},
        {R"({"text":"x","anchor":"the whole"})", true,
         "invalid document: at anchor: watermark anchor is image (the screenshot) or frame (the "
         "whole canvas); got "
         "\"the whole\""},
        {R"({"text":"x","anchor":"Frame"})", false,
         "invalid document: at anchor: watermark anchor is image (the screenshot) or frame (the "
         "whole canvas); got "
         "\"Frame\""},
        {R"({"text":"x","color":"red"})", false,
         "invalid document: at color: watermark color is auto, theme or a color such as "
         "\"#FFFFFF\"; got \"red\""},
        {R"({"text":"x","color":"sunset"})", true,
         "invalid document: at color: watermark color is auto, theme or a color such as "
         "\"#FFFFFF\"; got \"sunset\""},
        {R"({"text":"x","margin":3})", false,
         "invalid document: at margin: watermark margin is 0.0 to 0.25; got 3.0"},
        {R"({"text":"x","margin":1})", true,
         "invalid document: at margin: watermark margin is 0.0 to 0.25 (or a percentage); got 1.0"},
        {R"({"text":"x","margin":30})", true,
         "invalid document: at margin: watermark margin is 0.0 to 0.25 (or a percentage); got "
         "30.0"},
        {R"({"text":"x","margin":-0.01})", false,
         "invalid document: at margin: watermark margin is 0.0 to 0.25; got -0.01"},
        {R"({"text":"x","size":0.5})", false,
         "invalid document: at size: watermark size is 0.005 to 0.4; got 0.5"},
        {R"({"text":"x","size":0.004})", true,
         "invalid document: at size: watermark size is 0.005 to 0.4 (or a percentage); got 0.004"},
        {R"({"text":"x","opacity":1.5})", false,
         "invalid document: at opacity: watermark opacity is 0.0 to 1.0; got 1.5"},
        {R"({"text":"   "})", false,
         "invalid document: at (root): a watermark needs text or image (or both)"},
        {R"({})", true, "invalid document: at (root): a watermark needs text or image (or both)"},
        {R"({"imageDark":"assets/d.png"})", false,
         "invalid document: at (root): a watermark needs text or image (or both)"},
        {R"({"text":"x","imageDark":"assets/d.png"})", false,
         "invalid document: at imageDark: imageDark is the dark-background version of image; give "
         "image too"},
        {R"({"text":5})", false,
         "invalid document: at text: expected a string but found a number instead"},
        {R"({"text":"x","tile":"yes"})", true,
         "invalid document: at tile: expected a boolean but found a string instead"},
        {R"(7)", false,
         "invalid document: at (root): expected an object but found a number instead"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(failureOf(c.json, c.lenient), c.message);
    }
}

TEST(CanvasWatermarkTest, CountsTextLengthInUserPerceivedCharacters) {
    // Two hundred characters, spaces at both ends included; a flag is one character.
    const std::string twoHundred = " " + std::string(197, 'a') + "\U0001F1E9\U0001F1EA ";
    EXPECT_EQ(decode(nlohmann::ordered_json{{"text", twoHundred}}.dump(), false).text, twoHundred);
    EXPECT_EQ(failureOf(nlohmann::ordered_json{{"text", twoHundred + "b"}}.dump(), false),
              "invalid document: at text: watermark text is at most 200 characters; got 201");
}

TEST(CanvasWatermarkTest, RefusesUnknownKeysOnlyWhenLenient) {
    const char* json = R"({"text":"x","opcity":0.5})";
    EXPECT_EQ(decode(json, false), CanvasWatermark({.text = "x"}));
    const std::string message = failureOf(json, true);
    EXPECT_NE(message.find("unknown field 'opcity' for watermark"), std::string::npos) << message;
    EXPECT_NE(message.find("did you mean 'opacity'"), std::string::npos) << message;
}

TEST(CanvasWatermarkTest, CodesAStandAlonePositionAndAnchorAsRawValues) {
    for (const bool lenient : {false, true}) {
        EXPECT_EQ(readDocumentJSON<Position>(R"("topRight")", lenient), Position::topRight);
        EXPECT_EQ(readDocumentJSON<Anchor>(R"("image")", lenient), Anchor::image);
        EXPECT_EQ(documentReadFailure<Position>(R"("middle")", lenient),
                  "invalid document: at (root): has an unknown value \"middle\"");
        EXPECT_EQ(documentReadFailure<Anchor>(R"("Image")", lenient),
                  "invalid document: at (root): has an unknown value \"Image\"");
    }
    EXPECT_EQ(jsonFrom(Position::bottomLeft), "bottomLeft");
    EXPECT_EQ(jsonFrom(Anchor::frame), "frame");
}

struct CanvasWatermarkSamples {
    using Value = CanvasWatermark;
    static std::vector<CanvasWatermark> distinct() {
        return {CanvasWatermark({.text = "x", .margin = 0.0}),
                CanvasWatermark({.text = "y", .margin = 0.0})};
    }
    static std::vector<std::pair<CanvasWatermark, CanvasWatermark>> alike() {
        return {{CanvasWatermark({.text = "x", .margin = 0.0}),
                 CanvasWatermark({.text = "x", .margin = -0.0})}};
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(CanvasWatermark, ValueSemanticsTest, CanvasWatermarkSamples);

} // namespace
} // namespace vorn
