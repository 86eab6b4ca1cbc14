#pragma once

#include "VornDocument/Theme/MarkupTheme.hpp"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

// A theme prepared for one document: the look to use, the font families this machine has,
// the themes whose looks count as theme looks, and the document's pixels per point. Every
// caller that applies a theme builds one first. A plain value.
struct ResolvedMarkupTheme {
    MarkupTheme theme;
    MarkupTheme::Variant variant = MarkupTheme::Variant::bold; // when a caller asks for none
    std::string labelFont;
    std::string bodyFont;
    std::vector<std::string> missingFonts; // named by the theme, not installed; no repeats
    std::vector<MarkupTheme> known;        // always holds a theme with this theme's id
    double pixelScale = 1;                 // finite and above 0

    // The known list is kept as given when it holds the theme's id, else the theme goes first;
    // a pixel scale that is not finite or not above 0 becomes 1.
    ResolvedMarkupTheme(MarkupTheme theme, MarkupTheme::Variant variant,
                        std::vector<MarkupTheme> known, double pixelScale,
                        const FontAvailability& isFontAvailable);

    // The theme's corner radius in whole pixels.
    double cornerRadius() const;
    // The theme's style for the kind in pixels: stroke widths to 0.1 pixel, visible shadows
    // scaled unrounded. The resolved look when no variant is given.
    std::optional<Style> style(ItemKindName kind,
                               std::optional<MarkupTheme::Variant> variant = std::nullopt) const;

    bool operator==(const ResolvedMarkupTheme&) const = default;
};

} // namespace vorn

template <>
struct std::hash<vorn::ResolvedMarkupTheme> {
    std::size_t operator()(const vorn::ResolvedMarkupTheme& resolved) const noexcept;
};
