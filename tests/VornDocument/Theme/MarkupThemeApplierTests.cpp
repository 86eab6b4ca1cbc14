#include "VornDocument/Theme/MarkupThemeApplier.hpp"

#include "VornCore/JSON/JSONReader.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace vorn {
namespace {

using Variant = MarkupTheme::Variant;
using Scope = MarkupThemeApplier::Scope;

RGBAColor hex(std::string_view text) { return *RGBAColor::fromHex(text); }

bool allInstalled(const std::string&) { return true; }

MarkupTheme theme(std::string id, std::string_view accent, std::string_view secondary,
                  double cornerRadius = 0) {
    MarkupTheme out;
    out.id = id;
    out.name = id;
    out.colors.accent = hex(accent);
    out.colors.secondary = hex(secondary);
    out.cornerRadius = cornerRadius;
    return out;
}

const MarkupTheme themeA = theme("a", "#3366FF", "#22AA44");
const MarkupTheme themeB = theme("b", "#AA00AA", "#00AAAA", 6);

ResolvedMarkupTheme resolve(const MarkupTheme& t, std::vector<MarkupTheme> known,
                            Variant variant = Variant::bold, double scale = 1) {
    return ResolvedMarkupTheme(t, variant, std::move(known), scale, allInstalled);
}

Item arrow(std::string id, std::optional<Style> style = std::nullopt) {
    return Item(std::move(id), ItemArrow(Position::at(0, 0), Position::at(10, 10)),
                std::move(style));
}

Document documentWith(std::vector<Item> items) {
    return Document(DocumentCanvas{.width = 100, .height = 100}, std::nullopt, std::nullopt,
                    std::move(items));
}

TEST(MarkupThemeApplierTest, KeepsTheLookOfAKnownTheme) {
    const auto bSoft = MarkupThemeApplier::baked(arrow("1"), resolve(themeB, {}), Variant::soft);
    EXPECT_EQ(bSoft.style->color, hex("#00AAAA"));

    auto document = documentWith({bSoft});
    const auto report = MarkupThemeApplier::apply(resolve(themeA, {themeB}), document,
                                                  Scope::matching, StyleLibrary::builtIn());
    EXPECT_EQ(report.themed, std::vector<std::string>{"1"});
    EXPECT_TRUE(report.keptCustom.empty());
    EXPECT_EQ(document.items[0].style->color, hex("#22AA44"));
    EXPECT_EQ(document.items[0].style->stroke->width, 2); // the soft width of 4
}

TEST(MarkupThemeApplierTest, ScopesDecideWhatChanges) {
    const std::vector<Item> items{
        arrow("custom", Style{.color = hex("#FF00FF")}),
        arrow("plain"),
        Item("label", ItemText{.at = Position::at(1, 1), .text = "hi"},
             Style::presetNamed("blueprint")),
        Item("black", ItemRedact{.rect = Region::rect(0, 0, 5, 5)}),
        Item("red", ItemRedact{.rect = Region::rect(0, 0, 5, 5), .color = hex("#FF0000")}),
        Item("blur", ItemBlur{.rect = Region::rect(0, 0, 5, 5)}),
        Item("unknown", ItemText{.at = Position::at(1, 1), .text = "x"},
             Style::presetNamed("no-such-preset")),
    };
    // Neither known theme gives an arrow the stock red, so "plain" passes only as the default
    // look; it takes bold even though the resolved look is ink.
    const auto resolved = resolve(themeA, {themeB}, Variant::ink);

    auto matching = documentWith(items);
    const auto report =
        MarkupThemeApplier::apply(resolved, matching, Scope::matching, StyleLibrary::builtIn());
    EXPECT_EQ(report.themed, (std::vector<std::string>{"plain", "label", "black"}));
    EXPECT_EQ(report.keptCustom, (std::vector<std::string>{"custom", "red", "unknown"}));
    EXPECT_EQ(matching.items[0], items[0]);
    EXPECT_EQ(matching.items[1].style->color, hex("#3366FF"));
    EXPECT_EQ(matching.items[2].style->color, MarkupTheme::ink);
    EXPECT_EQ(matching.items[3].kind.as<ItemRedact>()->color, MarkupTheme::ink);
    EXPECT_EQ(matching.items[4], items[4]);
    EXPECT_EQ(matching.items[5], items[5]);

    auto all = documentWith(items);
    const auto allReport =
        MarkupThemeApplier::apply(resolved, all, Scope::all, StyleLibrary::builtIn());
    EXPECT_EQ(allReport.themed,
              (std::vector<std::string>{"custom", "plain", "label", "black", "red", "unknown"}));
    EXPECT_EQ(all.items[0].style->color, MarkupTheme::ink); // the ink look
    EXPECT_EQ(all.items[6].style->preset, "no-such-preset");

    using Only = std::optional<std::set<std::string, std::less<>>>;
    const std::pair<Scope, Only> untouchedCases[] = {
        {Scope::none, std::nullopt},
        {Scope::all, std::set<std::string, std::less<>>{}},
    };
    for (const auto& [scope, only] : untouchedCases) {
        auto untouched = documentWith(items);
        EXPECT_EQ(
            MarkupThemeApplier::apply(resolved, untouched, scope, StyleLibrary::builtIn(), only),
            MarkupThemeApplier::Report{});
        EXPECT_EQ(untouched, documentWith(items));
    }
}

TEST(MarkupThemeApplierTest, MatchesOnlyExactColours) {
    const std::vector<MarkupTheme> known{themeA};
    const auto& styles = StyleLibrary::builtIn();
    auto close = arrow("1", Style{.color = hex("#3366FE")});
    EXPECT_EQ(MarkupThemeApplier::matchedVariant(close, known, styles, true), std::nullopt);
    EXPECT_EQ(MarkupThemeApplier::matchedVariant(close, known, styles, false), Variant::bold);
    auto translucent = arrow("1", Style{.color = hex("#22AA4480")});
    EXPECT_EQ(MarkupThemeApplier::matchedVariant(translucent, known, styles, true), Variant::soft);
    EXPECT_EQ(MarkupThemeApplier::signature(translucent, styles),
              std::vector<RGBAColor>{hex("#22AA44")});
    const Item step("s", ItemStep{.at = Position::at(0, 0)});
    EXPECT_EQ(MarkupThemeApplier::signature(step, styles),
              (std::vector<RGBAColor>{hex("#FFFFFF"), hex("#FF3B30")}));
}

TEST(MarkupThemeApplierTest, BakingKeepsWhatTheThemeDoesNotSet) {
    const Style own{
        .preset = "tutorial",
        .color = hex("#FF00FF"),
        .stroke =
            Stroke{.width = 9, .dash = std::vector<double>{4, 2}, .cap = Stroke::LineCap::butt},
        .size = 31,
        .align = Style::TextAlign::center};
    const auto baked = MarkupThemeApplier::baked(arrow("1", own), resolve(themeA, {}));
    EXPECT_EQ(baked.style->preset, "tutorial");
    EXPECT_EQ(baked.style->size, 31);
    EXPECT_EQ(baked.style->align, Style::TextAlign::center);
    EXPECT_EQ(baked.style->color, hex("#3366FF"));
    EXPECT_EQ(
        baked.style->stroke,
        (Stroke{.width = 4, .dash = std::vector<double>{4, 2}, .cap = Stroke::LineCap::round}));
    EXPECT_EQ(baked.id, "1");
    EXPECT_EQ(baked.kind, arrow("1").kind);

    const Item image("img", ItemImage{.asset = "assets/a.png", .rect = Region::rect(0, 0, 2, 2)});
    EXPECT_EQ(MarkupThemeApplier::baked(image, resolve(themeA, {})), image);
}

TEST(MarkupThemeApplierTest, RectanglesLoseOnlyRadiiAThemeGave) {
    const auto square = theme("square", "#3366FF", "#22AA44", 0);
    const auto resolved = resolve(square, {themeB}, Variant::bold, 2);
    const auto radiusAfter = [&](double radius) {
        const Item box("r",
                       ItemRectangle{.rect = Region::rect(0, 0, 9, 9), .cornerRadius = radius});
        return MarkupThemeApplier::baked(box, resolved).kind.as<ItemRectangle>()->cornerRadius;
    };
    EXPECT_EQ(radiusAfter(12), 0); // themeB's 6 points at 2 pixels per point
    EXPECT_EQ(radiusAfter(7), 7);
    const Item box("r", ItemRectangle{.rect = Region::rect(0, 0, 9, 9), .cornerRadius = 7});
    EXPECT_EQ(MarkupThemeApplier::baked(box, resolve(themeB, {}, Variant::bold, 2))
                  .kind.as<ItemRectangle>()
                  ->cornerRadius,
              12);
}

TEST(ResolvedMarkupThemeTest, ScalesStylesToPixels) {
    auto shadowed = themeA;
    shadowed.shadow = true;
    shadowed.stroke.width = 3;
    const auto atTwo = resolve(shadowed, {}, Variant::bold, 2).style(ItemKindName::arrow);
    EXPECT_EQ(atTwo->stroke->width, 6.0);
    EXPECT_EQ(atTwo->shadow, (Shadow{RGBAColor{0, 0, 0, 85}, 12, 0, 4}));
    EXPECT_EQ(resolve(shadowed, {}, Variant::ink, 2).style(ItemKindName::arrow)->shadow,
              Shadow::none);

    shadowed.stroke.width = 1.25;
    EXPECT_EQ(resolve(shadowed, {}, Variant::bold, 1.5).style(ItemKindName::line)->stroke->width,
              1.9);
    for (const double bad : {0.0, -2.0, std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity()})
        EXPECT_EQ(resolve(shadowed, {}, Variant::bold, bad).pixelScale, 1) << bad;
    EXPECT_EQ(resolve(themeB, {}, Variant::bold, 1.75).cornerRadius(), 11); // 10.5 rounds up
}

TEST(ResolvedMarkupThemeTest, KnowsTheThemeAndItsFonts) {
    EXPECT_EQ(resolve(themeA, {}).known, std::vector<MarkupTheme>{themeA});
    auto storedA = themeA;
    storedA.name = "stored copy";
    EXPECT_EQ(resolve(themeA, {themeB, storedA}).known,
              (std::vector<MarkupTheme>{themeB, storedA}));
    EXPECT_EQ(resolve(themeA, {themeB}).known, (std::vector<MarkupTheme>{themeA, themeB}));

    auto fancy = themeA;
    fancy.fonts.label.family = "Fancy";
    const ResolvedMarkupTheme resolved(fancy, Variant::bold, {}, 1,
                                       [](const std::string& f) { return f != "Fancy"; });
    EXPECT_EQ(resolved.labelFont, "SF Pro");
    EXPECT_EQ(resolved.missingFonts, std::vector<std::string>{"Fancy"});
    EXPECT_EQ(resolved.style(ItemKindName::text)->font, "SF Pro");
}

TEST(MarkupThemeApplierTest, ReportTravelsAsJSON) {
    const MarkupThemeApplier::Report report{{"a", "b"}, {"c"}};
    EXPECT_EQ(report.toJSON(),
              nlohmann::ordered_json::parse(R"({"themed":["a","b"],"keptCustom":["c"]})"));
    EXPECT_EQ(decodeJSON<MarkupThemeApplier::Report>(report.toJSON()), report);
    EXPECT_THROW(decodeJSONText<MarkupThemeApplier::Report>(R"({"themed":[]})"), VornError);
    EXPECT_EQ(MarkupThemeApplier::scopeFromRawValue("matching"), Scope::matching);
    EXPECT_EQ(MarkupThemeApplier::scopeFromRawValue("All"), std::nullopt);
}

} // namespace
} // namespace vorn
