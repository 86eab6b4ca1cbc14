#include "VornRender/RenderSession.hpp"

#include <cmath>

// An item's style resolved for drawing: the item's own fields over its preset over the kind's
// defaults, the preset and default lengths turned from style points into image pixels.

namespace vorn {

namespace {

template <class Resolve>
std::optional<ResolvedStyle> attempt(Resolve&& resolve) {
    try {
        return resolve();
    } catch (const VornError&) {
        return std::nullopt;
    }
}

} // namespace

ItemStyle RenderSession::itemStyle(const Item& item, bool reportingProblems) {
    const double u = styleScale;
    const ItemKindName kind = item.kind.name();
    const Style own = item.style.value_or(Style{});
    Style itemFields = own;
    itemFields.preset.reset();

    Style presetFields;
    std::optional<Style> requested;
    std::optional<std::string> keptName;
    if (own.preset) {
        if (auto preset = options.styles.preset(*own.preset)) {
            presetFields = std::move(*preset);
            presetFields.preset.reset();
            requested = Style::presetNamed(*own.preset);
            keptName = own.preset;
        } else if (reportingProblems) {
            std::string names;
            for (const std::string& name : options.styles.names())
                names += (names.empty() ? "" : ", ") + name;
            warn(std::string(RenderWarning::Code::unknownPreset), item.id,
                 "unknown style preset '" + *own.preset + "'; known presets: " + names);
        }
    }

    // The base is what the item would look like without its own fields: the source of every
    // value that is scaled. Item-set lengths are taken as they are.
    const ResolvedStyle base = attempt([&] {
                                   return options.styles.resolve(requested, kind);
                               }).value_or(ResolvedStyle::defaults(kind));
    Style full = keptName ? Style::presetNamed(*keptName) : Style{};
    full = full.merged(itemFields);
    const ResolvedStyle fullStyle =
        attempt([&] { return options.styles.resolve(full, kind); }).value_or(base);

    ResolvedStyle resolved = fullStyle;
    const bool ownWidth = own.stroke && own.stroke->width;
    const bool ownDash = own.stroke && own.stroke->dash;
    resolved.strokeWidth = ownWidth ? fullStyle.strokeWidth : base.strokeWidth * u;
    if (!ownDash) {
        resolved.dash = base.dash;
        for (double& length : resolved.dash) length *= u;
    }
    if (!own.shadow && base.shadow) {
        Shadow scaled = *base.shadow;
        scaled.radius *= u;
        scaled.offsetX *= u;
        scaled.offsetY *= u;
        resolved.shadow = scaled;
    }
    if (!own.size) resolved.size = base.size * u;

    // Steps, stamps and magnifiers lift off the picture unless a shadow was chosen for them.
    if (!presetFields.shadow && !itemFields.shadow) {
        if (kind == ItemKindName::step || kind == ItemKindName::stamp)
            resolved.shadow = Shadow{RGBAColor(0, 0, 0, 71), 3 * u, 0, 1 * u};
        else if (kind == ItemKindName::magnifier)
            resolved.shadow = Shadow{RGBAColor(0, 0, 0, 89), 10 * u, 0, 4 * u};
    }

    resolved.opacity = std::isfinite(resolved.opacity) ? std::clamp(resolved.opacity, 0.0, 1.0) : 1;
    if (!std::isfinite(resolved.strokeWidth) || resolved.strokeWidth <= 0) resolved.strokeWidth = 0;
    if (!std::isfinite(resolved.size) || resolved.size <= 0) resolved.size = 24 * u;

    return {resolved, presetFields.merged(itemFields), u};
}

} // namespace vorn
