#include "VornDocument/Theme/MarkupTheme.hpp"

namespace vorn {
namespace {

using Role = MarkupTheme::Colors::Role;

// Colours as the theme object writes them: 0xRRGGBBAA.
constexpr RGBAColor rgba(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
            static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

std::vector<RGBAColor> palette(std::initializer_list<std::uint32_t> values) {
    std::vector<RGBAColor> out;
    for (const auto value : values) out.push_back(rgba(value));
    return out;
}

MarkupTheme builtIn(std::string id, std::string name, MarkupTheme::Colors colors,
                    MarkupTheme::Fonts fonts, double width, bool shadow, double cornerRadius) {
    MarkupTheme theme;
    theme.id = std::move(id);
    theme.name = std::move(name);
    theme.source.kind = MarkupTheme::Source::Kind::builtIn;
    theme.colors = std::move(colors);
    theme.fonts = std::move(fonts);
    theme.stroke = {width, Stroke::LineCap::round};
    theme.shadow = shadow;
    theme.cornerRadius = cornerRadius;
    return theme;
}

} // namespace

const MarkupTheme& MarkupTheme::classic() {
    static const MarkupTheme theme = builtIn(
        "classic", "Classic",
        {.accent = rgba(0xFF3B30FF),
         .secondary = rgba(0x007AFFFF),
         .highlight = rgba(0xFFCC0073),
         .text = rgba(0xFF3B30FF),
         .textBackground = std::nullopt,
         .calloutFill = rgba(0xFFFFFFFF),
         .calloutText = rgba(0x000000FF),
         .stepFill = rgba(0xFF3B30FF),
         .stepText = rgba(0xFFFFFFFF),
         .redact = rgba(0x000000FF),
         .spotlightRing = rgba(0xFFFFFFFF),
         .palette = palette({0xFF3B30FF, 0xFF9500FF, 0xFFCC00FF, 0x34C759FF, 0x007AFFFF, 0xAF52DEFF,
                             0x000000FF, 0xFFFFFFFF})},
        {{"SF Pro", FontWeight::semibold}, {"SF Pro", FontWeight::regular}, "SF Pro"}, 4, false, 0);
    return theme;
}

const MarkupTheme& MarkupTheme::nightShift() {
    static const MarkupTheme theme = builtIn(
        "night-shift", "Night Shift",
        {.accent = rgba(0xA3FC05FF),
         .secondary = rgba(0x2B2F33FF),
         .highlight = rgba(0xA3FC0573),
         .text = rgba(0x1C1F22FF),
         .textBackground = rgba(0xA3FC05FF),
         .calloutFill = rgba(0x1C1F22FF),
         .calloutText = rgba(0xA3FC05FF),
         .stepFill = rgba(0xA3FC05FF),
         .stepText = std::nullopt,
         .redact = rgba(0x1C1F22FF),
         .spotlightRing = rgba(0xA3FC05FF),
         .palette =
             palette({0xA3FC05FF, 0x1C1F22FF, 0x2B2F33FF, 0x8A939BFF, 0xF2F4F5FF, 0xFFFFFFFF})},
        {{"SF Pro", FontWeight::bold}, {"SF Pro", FontWeight::medium}, "SF Pro"}, 5, true, 6);
    return theme;
}

const MarkupTheme& MarkupTheme::reradeza() {
    static const MarkupTheme theme = builtIn(
        "reradeza", "Reradeza",
        {.accent = rgba(0xFF6A13FF),
         .secondary = rgba(0xA3FC05FF),
         .highlight = rgba(0xFFD23F73),
         .text = rgba(0x1A1410FF),
         .textBackground = rgba(0xFFD23FFF),
         .calloutFill = rgba(0xFF6A13FF),
         .calloutText = std::nullopt,
         .stepFill = rgba(0xFF6A13FF),
         .stepText = std::nullopt,
         .redact = rgba(0x1A1410FF),
         .spotlightRing = rgba(0xFF6A13FF),
         .palette =
             palette({0xFF6A13FF, 0xA3FC05FF, 0xFFD23FFF, 0x1A1410FF, 0x6B4E3DFF, 0xFFFFFFFF})},
        {{"SF Pro Rounded", FontWeight::heavy}, {"SF Pro Rounded", FontWeight::semibold}, "SF Pro"},
        6, true, 10);
    return theme;
}

const std::vector<MarkupTheme>& MarkupTheme::builtIns() {
    static const std::vector<MarkupTheme> themes{classic(), nightShift(), reradeza()};
    return themes;
}

const std::string& MarkupTheme::defaultID() { return classic().id; }

} // namespace vorn
