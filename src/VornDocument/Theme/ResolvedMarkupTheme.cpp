#include "VornDocument/Theme/ResolvedMarkupTheme.hpp"

#include "VornCore/Hashing.hpp"

#include <algorithm>
#include <cmath>

namespace vorn {

ResolvedMarkupTheme::ResolvedMarkupTheme(MarkupTheme resolvedTheme,
                                         MarkupTheme::Variant resolvedVariant,
                                         std::vector<MarkupTheme> knownThemes, double scale,
                                         const FontAvailability& isFontAvailable)
    : theme(std::move(resolvedTheme)), variant(resolvedVariant) {
    auto picks = theme.fontFamilies(isFontAvailable);
    labelFont = std::move(picks.label);
    bodyFont = std::move(picks.body);
    missingFonts = std::move(picks.missing);
    const bool isKnown = std::any_of(knownThemes.begin(), knownThemes.end(),
                                     [&](const MarkupTheme& k) { return k.id == theme.id; });
    if (!isKnown) knownThemes.insert(knownThemes.begin(), theme);
    known = std::move(knownThemes);
    pixelScale = std::isfinite(scale) && scale > 0 ? scale : 1;
}

double ResolvedMarkupTheme::cornerRadius() const {
    return std::round(theme.cornerRadius * pixelScale);
}

std::optional<Style> ResolvedMarkupTheme::style(ItemKindName kind,
                                                std::optional<MarkupTheme::Variant> look) const {
    auto style = theme.style(kind, look.value_or(variant), labelFont, bodyFont);
    if (!style) return std::nullopt;
    if (style->stroke && style->stroke->width)
        style->stroke->width = std::round(pixelScale * *style->stroke->width * 10) / 10;
    if (style->shadow && style->shadow->color.alpha != 0 &&
        (style->shadow->radius != 0 || style->shadow->offsetX != 0 ||
         style->shadow->offsetY != 0)) {
        style->shadow->radius *= pixelScale;
        style->shadow->offsetX *= pixelScale;
        style->shadow->offsetY *= pixelScale;
    }
    return style;
}

} // namespace vorn

std::size_t std::hash<vorn::ResolvedMarkupTheme>::operator()(
    const vorn::ResolvedMarkupTheme& resolved) const noexcept {
    std::size_t seed = std::hash<vorn::MarkupTheme>{}(resolved.theme);
    vorn::hashCombine(seed, static_cast<std::size_t>(resolved.variant));
    vorn::hashCombine(seed, std::hash<std::string>{}(resolved.labelFont));
    vorn::hashCombine(seed, std::hash<std::string>{}(resolved.bodyFont));
    for (const auto& family : resolved.missingFonts)
        vorn::hashCombine(seed, std::hash<std::string>{}(family));
    for (const auto& theme : resolved.known)
        vorn::hashCombine(seed, std::hash<vorn::MarkupTheme>{}(theme));
    vorn::hashCombine(seed, vorn::hashDouble(resolved.pixelScale));
    return seed;
}
