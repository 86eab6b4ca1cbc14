// The contrast half of the theme builder: measuring a theme's colour pairs and moving the
// lightness of text colours that fall short.
#include "VornDocument/Theme/MarkupThemeBuilder.hpp"

#include <fmt/format.h>

#include <cmath>

namespace vorn::MarkupThemeBuilder {
namespace {

using Role = MarkupTheme::Colors::Role;

RGBAColor opaque(RGBAColor color) {
    color.alpha = 255;
    return color;
}

double truncated(double ratio) { return std::floor(ratio * 100) / 100; }

MarkupThemeContrastCheck measure(std::string pair, const RGBAColor& foreground,
                                 const RGBAColor& background, double target, bool fixable) {
    const double ratio = foreground.contrastRatio(background);
    const double apca = ColorContrast::apca(foreground.srgb(), background.srgb());
    return {.pair = std::move(pair),
            .foreground = foreground,
            .background = background,
            .ratio = truncated(ratio),
            .target = target,
            .passes = ratio >= target,
            .apca = std::round(apca * 10) / 10,
            .fixable = fixable};
}

std::string pairName(const TextPair& pair) {
    return fmt::format("{} on {}", rawValue(pair.role), rawValue(pair.against));
}

} // namespace

std::vector<TextPair> textPairs(const MarkupTheme::ResolvedColors& colors) {
    std::vector<TextPair> pairs{
        {Role::calloutText, colors.calloutText, Role::calloutFill, opaque(colors.calloutFill), 4.5},
        {Role::stepText, colors.stepText, Role::stepFill, opaque(colors.stepFill), 3.0},
    };
    if (colors.textBackground && colors.textBackground->alpha != 0)
        pairs.push_back({Role::text, colors.text, Role::textBackground,
                         colors.textBackground->composited(RGBAColors::white), 4.5});
    return pairs;
}

std::vector<MarkupThemeContrastCheck> checks(const MarkupTheme& theme) {
    const auto colors = theme.resolvedColors();
    std::vector<MarkupThemeContrastCheck> out;
    for (const auto& pair : textPairs(colors))
        out.push_back(measure(pairName(pair), opaque(pair.fg), pair.bg, pair.target, true));

    const std::pair<std::string_view, RGBAColor> grounds[] = {
        {"a light screenshot", lightGround},
        {"a dark screenshot", darkGround},
    };
    for (const auto& [label, ground] : grounds)
        out.push_back(measure(fmt::format("accent on {}", label), colors.accent, ground, 3, false));
    if (!colors.textBackground)
        for (const auto& [label, ground] : grounds)
            out.push_back(
                measure(fmt::format("text on {}", label), opaque(colors.text), ground, 3, false));
    out.push_back(measure("dark text under the highlight", MarkupTheme::ink,
                          colors.highlight.composited(RGBAColors::white), 4.5, false));
    return out;
}

std::vector<MarkupThemeAdjustment> fix(MarkupTheme& theme) {
    // Every pair is measured against the colours on entry: one fix never feeds another.
    const auto pairs = textPairs(theme.resolvedColors());
    std::vector<MarkupThemeAdjustment> adjustments;
    for (const auto& pair : pairs) {
        if (pair.fg.contrastRatio(pair.bg) >= pair.target) continue;
        const auto before = theme.colors[pair.role];
        auto after = opaque(pair.fg).fixingContrast(pair.bg, pair.target);
        after.alpha = pair.fg.alpha;
        theme.colors.set(pair.role, after);
        const auto reason =
            before
                ? fmt::format("{} on {} is {:.2f}:1, under {:.2f}:1; lightness changed, hue kept",
                              before->hex(), pair.bg.hex(),
                              truncated(before->contrastRatio(pair.bg)), truncated(pair.target))
                : fmt::format("derived text didn't reach {:.2f}:1", truncated(pair.target));
        adjustments.push_back({.role = std::string(rawValue(pair.role)),
                               .before = before,
                               .after = after,
                               .ratio = truncated(after.contrastRatio(pair.bg)),
                               .target = pair.target,
                               .against = std::string(rawValue(pair.against)),
                               .reason = reason});
    }
    return adjustments;
}

} // namespace vorn::MarkupThemeBuilder
