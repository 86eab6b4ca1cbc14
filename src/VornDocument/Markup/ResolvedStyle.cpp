#include "VornDocument/Markup/ResolvedStyle.hpp"

#include "VornCore/Hashing.hpp"

#include <algorithm>

namespace vorn {

namespace {

using RGBAColors::black;
using RGBAColors::red;
using RGBAColors::white;
constexpr RGBAColor fillYellow{255, 214, 10, 255};

// The row every kind shares; each kind then changes what sets it apart.
ResolvedStyle baseDefaults() {
    return {.color = red,
            .fill = std::nullopt,
            .strokeWidth = 4,
            .dash = {},
            .cap = Stroke::LineCap::round,
            .opacity = 1,
            .shadow = std::nullopt,
            .font = "SF Pro",
            .size = 24,
            .weight = FontWeight::semibold,
            .align = Style::TextAlign::left,
            .background = std::nullopt};
}

// A colour nobody can see stands for "none", so a style can take a fill or pill away.
std::optional<RGBAColor> visibleOrNone(RGBAColor color) {
    if (color.alpha == 0) return std::nullopt;
    return color;
}

} // namespace

ResolvedStyle ResolvedStyle::defaults(ItemKindName kind) {
    ResolvedStyle out = baseDefaults();
    switch (kind.value()) {
    case ItemKindName::text:
        out.strokeWidth = 0;
        break;
    case ItemKindName::callout:
        out.color = black;
        out.fill = white;
        out.strokeWidth = 2;
        out.size = 20;
        out.weight = FontWeight::regular;
        break;
    case ItemKindName::step:
        out.color = white;
        out.fill = red;
        out.size = 22;
        out.weight = FontWeight::bold;
        break;
    case ItemKindName::highlighter:
        out.color = RGBAColors::yellow;
        out.strokeWidth = 24;
        out.cap = Stroke::LineCap::square;
        out.opacity = 0.45;
        break;
    case ItemKindName::pen:
        out.strokeWidth = 3;
        break;
    case ItemKindName::spotlight:
    case ItemKindName::magnifier:
        out.color = white;
        out.strokeWidth = 3;
        break;
    case ItemKindName::fill:
        out.color = fillYellow;
        break;
    case ItemKindName::arrow:
    case ItemKindName::line:
    case ItemKindName::rectangle:
    case ItemKindName::ellipse:
    case ItemKindName::blur:
    case ItemKindName::pixelate:
    case ItemKindName::redact:
    case ItemKindName::image:
    case ItemKindName::stamp:
    case ItemKindName::star:
    case ItemKindName::polygon:
        break;
    }
    return out;
}

ResolvedStyle ResolvedStyle::applying(const Style& style) const {
    ResolvedStyle out = *this;
    if (style.color) out.color = *style.color;
    if (style.fill) out.fill = visibleOrNone(*style.fill);
    if (style.stroke) {
        if (style.stroke->width) out.strokeWidth = *style.stroke->width;
        if (style.stroke->dash) out.dash = *style.stroke->dash;
        if (style.stroke->cap) out.cap = *style.stroke->cap;
    }
    // Written this way round so that a not-a-number opacity ends up 0, never outside 0 to 1.
    if (style.opacity)
        out.opacity = *style.opacity > 1 ? 1.0 : *style.opacity > 0 ? *style.opacity : 0.0;
    if (style.shadow)
        out.shadow = style.shadow->isInvisible() ? std::nullopt : std::optional(*style.shadow);
    if (style.font) out.font = *style.font;
    if (style.size) out.size = *style.size;
    if (style.weight) out.weight = *style.weight;
    if (style.align) out.align = *style.align;
    if (style.background) out.background = visibleOrNone(*style.background);
    return out;
}

} // namespace vorn

std::size_t
std::hash<vorn::ResolvedStyle>::operator()(const vorn::ResolvedStyle& style) const noexcept {
    std::size_t seed = vorn::hashValues(style.color, style.fill);
    vorn::hashCombine(seed, vorn::hashDouble(style.strokeWidth));
    vorn::hashCombine(seed, style.dash.size());
    for (const double length : style.dash) vorn::hashCombine(seed, vorn::hashDouble(length));
    vorn::hashCombine(seed, vorn::hashValues(style.cap));
    vorn::hashCombine(seed, vorn::hashDouble(style.opacity));
    vorn::hashCombine(seed, vorn::hashValues(style.shadow, style.font));
    vorn::hashCombine(seed, vorn::hashDouble(style.size));
    vorn::hashCombine(seed, vorn::hashValues(style.weight, style.align, style.background));
    return seed;
}
