#include "VornDocument/Canvas/CombineLayout.hpp"

#include "Support/VornErrorExpectations.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/VornError.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vorn {
namespace {

using Arrangement = CombineLayout::Arrangement;
using Background = CombineLayout::Background;
using Match = CombineLayout::Match;

CombineLayout decode(std::string_view json) { return decodeJSONText<CombineLayout>(json); }

std::string validationFailure(const CombineLayout& layout, std::optional<std::int64_t> panes) {
    try {
        layout.validate(panes);
    } catch (const VornError& error) {
        EXPECT_EQ(error.code(), VornError::Code::invalidArgument);
        EXPECT_FALSE(error.reason().has_value());
        return error.message();
    }
    return "valid";
}

TEST(CombineLayoutTest, ReadsAnEmptyObjectWithTheDefaults) {
    const auto layout = decode("{}");
    EXPECT_EQ(layout.arrangement, Arrangement::horizontal);
    EXPECT_EQ(layout.columns, 2);
    EXPECT_EQ(layout.gap, 16);
    EXPECT_EQ(layout.alignment, CombineLayout::Alignment::center);
    EXPECT_FALSE(layout.match.has_value());
    EXPECT_EQ(layout.resolvedMatch(), Match::none);
    EXPECT_EQ(layout.background, Background::white());
    EXPECT_EQ(layout.padding, 16);
    EXPECT_FALSE(layout.showsLabels);
    EXPECT_FALSE(layout.labels.has_value());
    EXPECT_EQ(layout, CombineLayout());

    EXPECT_EQ(layout.toJSON(),
              nlohmann::ordered_json::parse(R"({"layout":"horizontal","columns":2,"gap":16.0,
        "align":"center","background":"white","padding":16.0,"captions":false})"));
}

TEST(CombineLayoutTest, ShowsLabelsAndMatchesHeightsForBeforeAfterUnlessTold) {
    const auto pair = decode(R"({"layout":"before-after"})");
    EXPECT_TRUE(pair.showsLabels);
    EXPECT_EQ(pair.resolvedMatch(), Match::height);
    const auto told = decode(R"({"layout":"before-after","captions":false,"match":"none"})");
    EXPECT_FALSE(told.showsLabels);
    EXPECT_EQ(told.resolvedMatch(), Match::none);
    EXPECT_TRUE(CombineLayout({.arrangement = Arrangement::beforeAfter}).showsLabels);
    EXPECT_FALSE(
        CombineLayout({.arrangement = Arrangement::beforeAfter, .showsLabels = false}).showsLabels);
}

TEST(CombineLayoutTest, RoundTripsEveryField) {
    const CombineLayout layout({.arrangement = Arrangement::grid,
                                .columns = 3,
                                .gap = 0,
                                .alignment = CombineLayout::Alignment::end,
                                .match = Match::width,
                                .background = Background::color(RGBAColor{255, 255, 255, 128}),
                                .padding = 128,
                                .showsLabels = true,
                                .labels = std::vector<std::string>{"One", ""}});
    const auto written = layout.toJSON();
    EXPECT_EQ(written["layout"], "grid");
    EXPECT_EQ(written["match"], "width");
    EXPECT_EQ(written["background"], "#FFFFFF80");
    EXPECT_EQ(written["labels"], nlohmann::ordered_json::parse(R"(["One",""])"));
    EXPECT_EQ(decode(written.dump()), layout);
    EXPECT_EQ(std::hash<CombineLayout>{}(decode(written.dump())),
              std::hash<CombineLayout>{}(layout));
}

TEST(CombineLayoutTest, RefusesInexactEnumerationsAndUnknownBackgrounds) {
    const std::pair<const char*, std::string> cases[] = {
        {R"({"layout":"beforeAfter"})", "$.layout has an unknown value \"beforeAfter\""},
        {R"({"align":"left"})", "$.align has an unknown value \"left\""},
        {R"({"match":"Height"})", "$.match has an unknown value \"Height\""},
        {R"({"background":"#zz"})", "$.background unknown background '#zz'"},
        {R"({"background":"sunset"})", "$.background unknown background 'sunset'"},
        {R"({"background":7})", "$.background must be a string"},
        {R"({"columns":"3"})", "$.columns must be a whole number"},
        {R"({"labels":"A"})", "$.labels must be an array"},
    };
    for (const auto& [json, message] : cases) {
        SCOPED_TRACE(json);
        test::expectVornError([&] { decode(json); }, VornError::Code::invalidArgument,
                              ::testing::StartsWith(message));
    }
    // Unknown keys are ignored: the form has to stay readable across versions.
    EXPECT_EQ(decode(R"({"future":1})"), CombineLayout());
}

TEST(CombineLayoutTest, ValidatesFieldsBeforePaneCounts) {
    const auto labels = [](std::size_t count, std::size_t length) {
        return std::vector<std::string>(count, std::string(length, 'a'));
    };
    struct Case {
        CombineLayout layout;
        std::optional<std::int64_t> panes;
        const char* message;
    };
    const Case cases[] = {
        {CombineLayout(), std::nullopt, "valid"},
        {CombineLayout(), 2, "valid"},
        {CombineLayout(), 24, "valid"},
        {CombineLayout({.arrangement = Arrangement::vertical, .columns = 1}), 2,
         "columns must be 2...4"},
        {CombineLayout({.columns = 5}), std::nullopt, "columns must be 2...4"},
        {CombineLayout({.gap = -1}), 2, "gap must be 0...64 points"},
        {CombineLayout({.gap = std::nan("")}), 2, "gap must be 0...64 points"},
        {CombineLayout({.gap = 64, .padding = 128}), 2, "valid"},
        {CombineLayout({.padding = 128.5}), 2, "padding must be 0...128 points"},
        {CombineLayout({.labels = labels(25, 1)}), 1, "labels takes at most 24 entries"},
        {CombineLayout({.labels = labels(2, 80)}), 2, "valid"},
        {CombineLayout({.labels = labels(2, 81)}), 2, "each label is at most 80 characters"},
        {CombineLayout(), 1, "combine needs two or more images"},
        {CombineLayout(), 0, "combine needs two or more images"},
        {CombineLayout(), -3, "combine needs two or more images"},
        {CombineLayout(), 25, "combine takes at most 24 images"},
        {CombineLayout({.arrangement = Arrangement::beforeAfter}), 3,
         "before-after takes exactly two images"},
        {CombineLayout({.arrangement = Arrangement::beforeAfter}), 2, "valid"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(validationFailure(c.layout, c.panes), c.message);
    }
    // Characters are what a person sees: 80 accented letters are 80 characters, not 160 bytes.
    std::string accented;
    for (int i = 0; i < 80; ++i) accented += "e\u0301";
    EXPECT_EQ(validationFailure(CombineLayout({.labels = std::vector<std::string>{accented}}), 2),
              "valid");
}

TEST(CombineLayoutTest, PicksEachPanesLabel) {
    const CombineLayout::LabelDefaults defaults{.before = "Before", .after = "After"};
    const CombineLayout listed(
        {.showsLabels = true, .labels = std::vector<std::string>{" A\n", "  "}});
    EXPECT_EQ(listed.label(0, "caption", defaults), "A");
    EXPECT_EQ(listed.label(1, "caption", defaults), std::nullopt);
    EXPECT_EQ(listed.label(2, " Third ", defaults), "Third");
    EXPECT_EQ(listed.label(3, std::nullopt, defaults), std::nullopt);

    const CombineLayout pair(
        {.arrangement = Arrangement::beforeAfter, .labels = std::vector<std::string>{"Old"}});
    EXPECT_EQ(pair.label(0, "caption", defaults), "Old");
    EXPECT_EQ(pair.label(1, "caption", defaults), "After");
    EXPECT_EQ(pair.label(2, "caption", defaults), std::nullopt);
    EXPECT_EQ(
        CombineLayout({.arrangement = Arrangement::beforeAfter}).label(0, std::nullopt, defaults),
        "Before");

    const CombineLayout captions({.showsLabels = true});
    EXPECT_EQ(captions.label(0, std::string(100, 'c'), defaults), std::string(80, 'c'));
    EXPECT_EQ(captions.label(0, "   ", defaults), std::nullopt);
    EXPECT_EQ(CombineLayout().label(0, "caption", defaults), std::nullopt);
}

TEST(CombineLayoutTest, ReadsBackgroundsFromText) {
    const std::pair<const char*, std::optional<Background>> cases[] = {
        {" White ", Background::white()},
        {"#FFFFFF", Background::white()},
        {"#ffffffff", Background::white()},
        {"\tNONE", Background::transparent()},
        {"Clear", Background::transparent()},
        {"#FFFFFF80", Background::color(RGBAColor{255, 255, 255, 128})},
        {"#f00", Background::color(RGBAColor{255, 0, 0, 255})},
        {"#zz", std::nullopt},
        {"Night Shift", Background::wallpaper("night-shift")},
        {"grey", Background::wallpaper("graphite")},
        {"sunset", std::nullopt},
        {"white\n", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Background::fromString(text), expected);
    }
    EXPECT_EQ(Background::color(RGBAColor{255, 0, 0, 255}).stringValue(), "#FF0000");
    EXPECT_EQ(Background::color(RGBAColor{255, 255, 255, 128}).stringValue(), "#FFFFFF80");
    EXPECT_EQ(Background::wallpaper("cloud").stringValue(), "cloud");
    EXPECT_EQ(Background::transparent().stringValue(), "transparent");
}

TEST(CombineLayoutTest, JudgesBackgroundLightness) {
    const std::pair<Background, bool> cases[] = {
        {Background::transparent(), false},
        {Background::white(), true},
        {Background::wallpaper("cloud"), true},
        {Background::wallpaper("night-shift"), false},
        {Background::wallpaper("unknown"), false},
        {Background::color(RGBAColor{0x75, 0x75, 0x75, 255}), false},
        {Background::color(RGBAColor{0x76, 0x76, 0x76, 255}), true},
        {Background::color(RGBAColor{255, 255, 255, 0}), true},
    };
    for (const auto& [background, light] : cases) {
        SCOPED_TRACE(background.stringValue());
        EXPECT_EQ(background.isLight(), light);
    }
}

} // namespace
} // namespace vorn
