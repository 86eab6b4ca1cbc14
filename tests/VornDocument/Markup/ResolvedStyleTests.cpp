#include "VornDocument/Markup/ResolvedStyle.hpp"

#include "Support/ValueSemantics.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using Cap = Stroke::LineCap;

TEST(ResolvedStyleTest, EveryKindHasItsDefaults) {
    struct Case {
        ItemKindName kind;
        RGBAColor color;
        std::optional<RGBAColor> fill;
        double strokeWidth;
        Cap cap;
        double opacity;
        double size;
        FontWeight weight;
    };
    const RGBAColor red{0xFF, 0x3B, 0x30, 0xFF};
    const RGBAColor white{0xFF, 0xFF, 0xFF, 0xFF};
    const auto semibold = FontWeight::semibold;
    const Case cases[] = {
        {ItemKindName::arrow, red, {}, 4, Cap::round, 1, 24, semibold},
        {ItemKindName::line, red, {}, 4, Cap::round, 1, 24, semibold},
        {ItemKindName::rectangle, red, {}, 4, Cap::round, 1, 24, semibold},
        {ItemKindName::ellipse, red, {}, 4, Cap::round, 1, 24, semibold},
        {ItemKindName::text, red, {}, 0, Cap::round, 1, 24, semibold},
        {ItemKindName::callout, RGBAColor{0, 0, 0, 0xFF}, white, 2, Cap::round, 1, 20,
         FontWeight::regular},
        {ItemKindName::step, white, red, 4, Cap::round, 1, 22, FontWeight::bold},
        {ItemKindName::highlighter,
         RGBAColor{0xFF, 0xCC, 0x00, 0xFF},
         {},
         24,
         Cap::square,
         0.45,
         24,
         semibold},
        {ItemKindName::pen, red, {}, 3, Cap::round, 1, 24, semibold},
        {ItemKindName::blur, red, {}, 4, Cap::round, 1, 24, semibold},
        {ItemKindName::pixelate, red, {}, 4, Cap::round, 1, 24, semibold},
        {ItemKindName::redact, red, {}, 4, Cap::round, 1, 24, semibold},
        {ItemKindName::spotlight, white, {}, 3, Cap::round, 1, 24, semibold},
        {ItemKindName::magnifier, white, {}, 3, Cap::round, 1, 24, semibold},
        {ItemKindName::image, red, {}, 4, Cap::round, 1, 24, semibold},
        {ItemKindName::stamp, red, {}, 4, Cap::round, 1, 24, semibold},
        {ItemKindName::star, red, {}, 4, Cap::round, 1, 24, semibold},
        {ItemKindName::polygon, red, {}, 4, Cap::round, 1, 24, semibold},
        {ItemKindName::fill, RGBAColor{0xFF, 0xD6, 0x0A, 0xFF}, {}, 4, Cap::round, 1, 24, semibold},
    };
    ASSERT_EQ(std::size(cases), ItemKindName::allCases.size());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind.rawValue());
        const auto style = ResolvedStyle::defaults(c.kind);
        const ResolvedStyle expected{.color = c.color,
                                     .fill = c.fill,
                                     .strokeWidth = c.strokeWidth,
                                     .dash = {},
                                     .cap = c.cap,
                                     .opacity = c.opacity,
                                     .shadow = std::nullopt,
                                     .font = "SF Pro",
                                     .size = c.size,
                                     .weight = c.weight,
                                     .align = Style::TextAlign::left,
                                     .background = std::nullopt};
        EXPECT_EQ(style, expected);
    }
}

TEST(ResolvedStyleTest, ApplyingClampsOpacityAndDropsWhatCannotBeSeen) {
    const auto callout = ResolvedStyle::defaults(ItemKindName::callout);
    struct Case {
        const char* name;
        Style style;
        ResolvedStyle expected;
    };
    auto withOpacity = [&](double opacity) {
        auto out = callout;
        out.opacity = opacity;
        return out;
    };
    auto without = [&](auto change) {
        auto out = callout;
        change(out);
        return out;
    };
    const Shadow soft{RGBAColor{0, 0, 0, 0x66}, 12, 0, 4};
    const Case cases[] = {
        {"opacity above 1", Style{.opacity = 1.5}, withOpacity(1)},
        {"opacity below 0", Style{.opacity = -0.2}, withOpacity(0)},
        {"opacity inside", Style{.opacity = 0.3}, withOpacity(0.3)},
        {"transparent fill", Style{.fill = RGBAColor{255, 255, 255, 0}},
         without([](ResolvedStyle& s) { s.fill.reset(); })},
        {"visible shadow", Style{.shadow = soft},
         without([&](ResolvedStyle& s) { s.shadow = soft; })},
        {"invisible shadow", Style{.shadow = Shadow::none}, callout},
        {"transparent background", Style{.background = RGBAColors::clear}, callout},
        {"background", Style{.background = RGBAColors::blue},
         without([](ResolvedStyle& s) { s.background = RGBAColors::blue; })},
        {"cap only", Style{.stroke = Stroke{.cap = Cap::butt}},
         without([](ResolvedStyle& s) { s.cap = Cap::butt; })},
        {"negative width passes", Style{.stroke = Stroke{.width = -3}},
         without([](ResolvedStyle& s) { s.strokeWidth = -3; })},
        {"text fields",
         Style{.font = "SF Mono",
               .size = 11,
               .weight = FontWeight::black,
               .align = Style::TextAlign::right},
         without([](ResolvedStyle& s) {
             s.font = "SF Mono";
             s.size = 11;
             s.weight = FontWeight::black;
             s.align = Style::TextAlign::right;
         })},
        {"the preset is ignored", Style::presetNamed("dark"), callout},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(callout.applying(c.style), c.expected);
    }
    // An empty dash list clears an inherited dash.
    auto dashed = callout;
    dashed.dash = {4, 2};
    EXPECT_TRUE(
        dashed.applying(Style{.stroke = Stroke{.dash = std::vector<double>{}}}).dash.empty());
    EXPECT_EQ(dashed.applying(Style{.stroke = Stroke{.width = 1}}).dash,
              (std::vector<double>{4, 2}));
}

struct ResolvedStyleSamples {
    using Value = ResolvedStyle;
    static std::vector<ResolvedStyle> distinct() {
        const auto a = ResolvedStyle::defaults(ItemKindName::step);
        auto b = a;
        b.dash = {1};
        return {a, b};
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(ResolvedStyle, ValueSemanticsTest, ResolvedStyleSamples);

} // namespace
} // namespace vorn
