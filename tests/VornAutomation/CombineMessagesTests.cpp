#include "WireMessageSamples.hpp"

#include "VornAutomation/CombineMessages.hpp"
#include "VornAutomation/WireCoding.hpp"

#include "VornCore/VornError.hpp"

#include "Support/VornErrorExpectations.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace vorn {
namespace {

std::vector<CombineSource> captures(int count) {
    std::vector<CombineSource> out;
    for (int i = 0; i < count; ++i) out.push_back({.captureID = "capture-" + std::to_string(i)});
    return out;
}

CombineParams with(const std::function<void(CombineParams&)>& change) {
    CombineParams params{.sources = captures(2)};
    change(params);
    return params;
}

TEST(CombineMessagesTest, ValidateReportsTheFirstFaultInOrder) {
    struct Case {
        CombineParams params;
        const char* message; // nullptr: valid
    };
    const Case cases[] = {
        {with([](auto&) {}), nullptr},
        {with([](auto& p) { p.sources = captures(1); }), "combine needs two or more sources"},
        {with([](auto& p) {
             p.sources = captures(25);
             p.sources[0] = {};
         }),
         "combine takes at most 24 sources"},
        {with([](auto& p) { p.sources = captures(24); }), nullptr},
        {with([](auto& p) {
             p.sources[1] = {};
             p.layout = "diagonal";
         }),
         "sources[1] needs captureID, path or itemID"},
        {with([](auto& p) {
             p.layout = "Grid";
             p.align = "middle";
         }),
         "layout must be vertical, horizontal, grid or before-after"},
        {with([](auto& p) { p.layout = "beforeAfter"; }),
         "layout must be vertical, horizontal, grid or before-after"},
        {with([](auto& p) { p.align = "Center"; }), "align must be start, center or end"},
        {with([](auto& p) { p.match = "both"; }), "match must be none, width or height"},
        {with([](auto& p) { p.background = "purple"; }),
         "background must be white, transparent, theme, #RRGGBB or a wallpaper id"},
        {with([](auto& p) { p.background = "#12345"; }),
         "background must be white, transparent, theme, #RRGGBB or a wallpaper id"},
        {with([](auto& p) { p.background = " Theme\t"; }), nullptr},
        {with([](auto& p) { p.background = "#336699"; }), nullptr},
        {with([](auto& p) {
             p.layout = "vertical";
             p.columns = 5;
         }),
         "columns must be 2...4"},
        {with([](auto& p) { p.columns = 1; }), "columns must be 2...4"},
        {with([](auto& p) { p.columns = 4294967298; }), "columns must be 2...4"},
        {with([](auto& p) { p.gap = 64; }), nullptr},
        {with([](auto& p) { p.gap = 64.5; }), "gap must be 0...64 points"},
        {with([](auto& p) { p.padding = 128; }), nullptr},
        {with([](auto& p) { p.padding = 128.5; }), "padding must be 0...128 points"},
        {with([](auto& p) { p.labels = std::vector<std::string>(25, "a"); }),
         "labels takes at most 24 entries"},
        {with([](auto& p) { p.labels = std::vector<std::string>{std::string(81, 'a')}; }),
         "each label is at most 80 characters"},
        {with([](auto& p) {
             p.sources = captures(3);
             p.layout = "before-after";
         }),
         "before-after takes exactly two images"},
        {with([](auto& p) { p.maxDimension = 16; }), nullptr},
        {with([](auto& p) {
             p.maxDimension = 15;
             p.quality = 2;
         }),
         "maxDimension must be at least 16"},
        {with([](auto& p) { p.quality = 0; }), nullptr},
        {with([](auto& p) { p.quality = -0.1; }), "quality must be between 0 and 1"},
        {with([](auto& p) { p.quality = 1.01; }), "quality must be between 0 and 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message == nullptr ? "valid" : c.message);
        if (c.message == nullptr)
            EXPECT_NO_THROW(c.params.validate());
        else
            test::expectVornError([&] { c.params.validate(); },
                                  VornError::invalidArgument(c.message));
    }
}

TEST(CombineMessagesTest, FillsInTheLayoutAndItsLabels) {
    const CombineLayout::LabelDefaults defaults{.before = "Before", .after = "After"};
    const auto plain = with([](auto&) {}).combineLayout(std::nullopt);
    EXPECT_EQ(plain, CombineLayout());
    EXPECT_FALSE(plain.showsLabels);

    const auto themed = with([](auto& p) { p.background = " Theme "; });
    EXPECT_TRUE(themed.wantsThemeBackground());
    EXPECT_FALSE(with([](auto& p) { p.background = "white"; }).wantsThemeBackground());
    EXPECT_EQ(themed.combineLayout(std::nullopt).background, CombineLayout::Background::white());
    const RGBAColor teal(0, 128, 128, 255);
    EXPECT_EQ(themed.combineLayout(teal).background, CombineLayout::Background::color(teal));
    for (const char* word : {"none", "clear", "Transparent"}) {
        SCOPED_TRACE(word);
        EXPECT_EQ(
            with([&](auto& p) { p.background = word; }).combineLayout(std::nullopt).background,
            CombineLayout::Background::transparent());
    }

    const auto pair = with([](auto& p) { p.layout = "before-after"; }).combineLayout(std::nullopt);
    EXPECT_TRUE(pair.showsLabels);
    EXPECT_EQ(pair.label(0, "Caption", defaults), "Before");
    EXPECT_EQ(pair.label(1, std::nullopt, defaults), "After");
    EXPECT_FALSE(with([](auto& p) { p.layout = "grid"; }).combineLayout(std::nullopt).showsLabels);

    const auto emptyLabels = with([](auto& p) {
                                 p.labels = std::vector<std::string>{};
                                 p.captions = false;
                             }).combineLayout(std::nullopt);
    EXPECT_TRUE(emptyLabels.showsLabels);
    EXPECT_EQ(emptyLabels.label(0, " Inbox ", defaults), "Inbox");
    const auto given = with([](auto& p) {
                           p.layout = "vertical";
                           p.columns = 3;
                           p.gap = 0;
                           p.align = "end";
                           p.match = "width";
                           p.padding = 8;
                           p.labels = std::vector<std::string>{" Old ", ""};
                       }).combineLayout(std::nullopt);
    EXPECT_EQ(given, CombineLayout({.arrangement = CombineLayout::Arrangement::vertical,
                                    .columns = 3,
                                    .gap = 0,
                                    .alignment = CombineLayout::Alignment::end,
                                    .match = CombineLayout::Match::width,
                                    .padding = 8,
                                    .showsLabels = true,
                                    .labels = std::vector<std::string>{" Old ", ""}}));
    EXPECT_EQ(given.label(0, std::nullopt, defaults), "Old");
    EXPECT_EQ(given.label(1, "Caption", defaults), std::nullopt);
}

TEST(CombineMessagesTest, AResultCarriesItsNoteListsAndLayout) {
    const CombineResult result{
        .image = samples::minimalImage(),
        .documentPath = "/tmp/kivvo/combine-1.kivvo",
        .panes = {
            CombinePane{.index = 1, .rect = {16, 16, 100, 100}, .sourcePixelSize = {100, 100}}}};
    const auto json = parseJSONText(WireCoding::encode(result));
    EXPECT_EQ(json["coordinates"], std::string(CombineResult::coordinatesNote));
    EXPECT_EQ(CombineResult::coordinatesNote.size(), 83u);
    EXPECT_EQ(json["warnings"], nlohmann::ordered_json::array());
    EXPECT_EQ(json["layout"]["gap"], 16.0);
    EXPECT_FALSE(json["panes"][0].contains("label") || json["panes"][0].contains("labelRect"));
    EXPECT_EQ(auditOutputPath(result), result.image.path);
    EXPECT_EQ(saveCopySourcePath(result), result.image.path);
    EXPECT_EQ(saveCopySkippedReason(result), std::nullopt);
}

} // namespace
} // namespace vorn
