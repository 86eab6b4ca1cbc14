// The part of MarkupTheme that turns a theme into drawing instructions: filled colour roles,
// usable font families and the style of each item kind in each look.
#include "VornDocument/Theme/MarkupTheme.hpp"

#include <algorithm>
#include <cmath>

namespace vorn {
namespace {

using Variant = MarkupTheme::Variant;

constexpr std::string_view lastResortFamily = "SF Pro";

RGBAColor opaque(RGBAColor color) {
    color.alpha = 255;
    return color;
}

bool sameRGB(const RGBAColor& first, const RGBAColor& second) {
    return first.red == second.red && first.green == second.green && first.blue == second.blue;
}

// Highlighter opacity in two decimals; a fully opaque highlight counts as the default alpha.
double highlighterOpacity(const RGBAColor& highlight) {
    const double alpha =
        highlight.alpha == 255 ? MarkupTheme::defaultHighlightAlpha : highlight.alpha;
    return std::round(alpha / 255 * 100) / 100;
}

void addMissing(std::vector<std::string>& missing, const std::string& family) {
    if (std::find(missing.begin(), missing.end(), family) == missing.end())
        missing.push_back(family);
}

} // namespace

std::optional<RGBAColor> MarkupTheme::yellowest(const std::vector<RGBAColor>& palette) {
    std::optional<RGBAColor> best;
    double bestDistance = 0;
    for (const auto& color : palette) {
        const auto lch = ColorContrast::oklch(color.srgb());
        // A chroma that is not a number fails the comparison and so the test.
        if (!(lch.hue >= 70 && lch.hue <= 130 && lch.chroma >= 0.08)) continue;
        double distance = std::fmod(std::fabs(lch.hue - 100), 360);
        if (distance > 180) distance = 360 - distance;
        if (!best || distance < bestDistance) {
            best = opaque(color);
            bestDistance = distance;
        }
    }
    return best;
}

MarkupTheme::ResolvedColors MarkupTheme::resolvedColors() const {
    ResolvedColors out;
    out.accent = opaque(colors.accent);

    if (colors.secondary) {
        out.secondary = *colors.secondary;
    } else {
        out.secondary = out.accent;
        for (const auto& color : colors.palette)
            if (!sameRGB(color, out.accent)) {
                out.secondary = opaque(color);
                break;
            }
    }

    if (colors.highlight) {
        out.highlight = *colors.highlight;
    } else if (auto yellow = yellowest(colors.palette)) {
        out.highlight = *yellow;
        out.highlight.alpha = defaultHighlightAlpha;
    } else {
        out.highlight = out.accent;
        out.highlight.alpha = 102;
    }

    out.text = colors.text.value_or(ink);
    out.textBackground = colors.textBackground;
    out.calloutFill = colors.calloutFill.value_or(out.accent);
    out.calloutText = colors.calloutText.value_or(out.calloutFill.blackOrWhite());
    out.stepFill = colors.stepFill.value_or(out.accent);
    out.stepText = colors.stepText.value_or(out.stepFill.blackOrWhite());
    out.redact = colors.redact.value_or(ink);
    out.spotlightRing = colors.spotlightRing.value_or(RGBAColors::white);
    return out;
}

MarkupTheme::FontPicks MarkupTheme::fontFamilies(const FontAvailability& isAvailable) const {
    FontPicks picks;
    const auto pick = [&](const std::string& family) -> std::string {
        if (isAvailable(family)) return family;
        addMissing(picks.missing, family);
        if (isAvailable(fonts.fallback)) return fonts.fallback;
        addMissing(picks.missing, fonts.fallback);
        return std::string(lastResortFamily);
    };
    picks.label = pick(fonts.label.family);
    picks.body = pick(fonts.body.family);
    return picks;
}

std::optional<Style> MarkupTheme::style(ItemKindName kind, Variant variant,
                                        const std::optional<std::string>& labelFont,
                                        const std::optional<std::string>& bodyFont) const {
    const auto resolved = resolvedColors();
    const RGBAColor line = variant == Variant::bold   ? resolved.accent
                           : variant == Variant::soft ? resolved.secondary
                                                      : opaque(resolved.text);
    const double width =
        variant == Variant::soft ? std::max(std::round(stroke.width * 0.6), 1.0) : stroke.width;
    const Shadow shade = shadow && variant != Variant::ink ? strokeShadow : Shadow::none;
    const std::string label = labelFont.value_or(fonts.label.family);
    const std::string body = bodyFont.value_or(fonts.body.family);

    Style style;
    switch (kind.value()) {
    case ItemKindName::arrow:
    case ItemKindName::line:
    case ItemKindName::rectangle:
    case ItemKindName::ellipse:
    case ItemKindName::pen:
    case ItemKindName::star:
    case ItemKindName::polygon:
        style.color = line;
        style.stroke = Stroke{.width = width, .dash = std::nullopt, .cap = stroke.cap};
        style.shadow = shade;
        return style;
    case ItemKindName::magnifier:
        style.color = line;
        style.stroke = Stroke{.width = std::max(width * 0.75, 2.0)};
        style.shadow = shade;
        return style;
    case ItemKindName::stamp:
        style.color = line;
        style.shadow = shade;
        return style;
    case ItemKindName::text:
        style.color = variant == Variant::soft ? resolved.secondary : resolved.text;
        style.shadow = Shadow::none;
        style.font = label;
        style.weight = fonts.label.weight;
        style.background = resolved.textBackground.value_or(RGBAColors::clear);
        return style;
    case ItemKindName::callout:
        switch (variant) {
        case Variant::bold:
            style.color = resolved.calloutText;
            style.fill = resolved.calloutFill;
            break;
        case Variant::soft:
            style.color = resolved.secondary.blackOrWhite();
            style.fill = resolved.secondary;
            break;
        case Variant::ink: {
            const auto text = opaque(resolved.text);
            style.color = text.contrastRatio(RGBAColors::white) >= 4.5 ? text : ink;
            style.fill = RGBAColors::white;
            break;
        }
        }
        style.stroke = Stroke{.width = variant == Variant::ink ? 2.0 : 0.0};
        style.shadow = shade;
        style.font = body;
        style.weight = fonts.body.weight;
        return style;
    case ItemKindName::step:
        switch (variant) {
        case Variant::bold:
            style.color = resolved.stepText;
            style.fill = resolved.stepFill;
            break;
        case Variant::soft:
            style.color = resolved.secondary.blackOrWhite();
            style.fill = resolved.secondary;
            break;
        case Variant::ink:
            style.color = resolved.text.blackOrWhite();
            style.fill = opaque(resolved.text);
            break;
        }
        style.shadow = shade;
        style.font = label;
        style.weight = FontWeight::bold;
        return style;
    case ItemKindName::highlighter:
        style.color = opaque(resolved.highlight);
        style.opacity = highlighterOpacity(resolved.highlight);
        return style;
    case ItemKindName::spotlight:
        style.color = resolved.spotlightRing;
        return style;
    case ItemKindName::fill:
        style.color = opaque(resolved.highlight);
        return style;
    case ItemKindName::blur:
    case ItemKindName::pixelate:
    case ItemKindName::redact:
    case ItemKindName::image:
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace vorn
