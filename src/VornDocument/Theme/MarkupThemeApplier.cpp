#include "VornDocument/Theme/MarkupThemeApplier.hpp"

#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/VornError.hpp"

#include <nlohmann/json.hpp>

#include <cmath>

namespace vorn::MarkupThemeApplier {
namespace {

using Variant = MarkupTheme::Variant;

constexpr RawValueTable<Scope, 3> scopeRawValues{{
    {Scope::matching, "matching"},
    {Scope::all, "all"},
    {Scope::none, "none"},
}};

RGBAColor opaque(RGBAColor color) {
    color.alpha = 255;
    return color;
}

bool sameRGB(const RGBAColor& first, const RGBAColor& second) {
    return opaque(first) == opaque(second);
}

bool hasFillInSignature(ItemKindName kind) {
    return kind == ItemKindName::callout || kind == ItemKindName::step;
}

std::vector<RGBAColor> signatureOf(const ResolvedStyle& style, ItemKindName kind) {
    std::vector<RGBAColor> out{opaque(style.color)};
    if (hasFillInSignature(kind)) out.push_back(opaque(style.fill.value_or(RGBAColors::black)));
    return out;
}

// The colours a theme gives an item of the kind in the look; empty when it gives no style.
std::vector<RGBAColor> themeSignature(const MarkupTheme& theme, ItemKindName kind,
                                      Variant variant) {
    if (kind == ItemKindName::redact) return {opaque(theme.resolvedColors().redact)};
    const auto style = theme.style(kind, variant);
    if (!style) return {};
    return signatureOf(ResolvedStyle::defaults(kind).applying(*style), kind);
}

bool wearsDefaultLook(const Item& item, const std::vector<RGBAColor>& sig,
                      const StyleLibrary& styles) {
    const auto kind = item.kind.name();
    if (const auto* redact = item.kind.as<ItemRedact>())
        return redact->color.red == 0 && redact->color.green == 0 && redact->color.blue == 0;
    const auto defaults = ResolvedStyle::defaults(kind);
    if (sameRGB(sig.front(), defaults.color) &&
        (sig.size() == 1 || sameRGB(sig.back(), defaults.fill.value_or(RGBAColors::black))))
        return true;
    return item.style && item.style->preset && !item.style->color && !item.style->fill &&
           styles.preset(*item.style->preset).has_value();
}

} // namespace

std::string_view rawValue(Scope scope) { return rawValueIn(scopeRawValues, scope); }
std::optional<Scope> scopeFromRawValue(std::string_view raw) {
    return caseFromRawValue(scopeRawValues, raw);
}

nlohmann::ordered_json Report::toJSON() const {
    return {{"themed", themed}, {"keptCustom", keptCustom}};
}

Report Report::fromJSON(const JSONReader& in) {
    return {in.required<std::vector<std::string>>("themed"),
            in.required<std::vector<std::string>>("keptCustom")};
}

bool colorable(ItemKindName kind) {
    return kind != ItemKindName::blur && kind != ItemKindName::pixelate &&
           kind != ItemKindName::image;
}

std::vector<RGBAColor> signature(const Item& item, const StyleLibrary& styles) {
    if (const auto* redact = item.kind.as<ItemRedact>()) return {opaque(redact->color)};
    try {
        return signatureOf(styles.resolve(item.style, item.kind.name()), item.kind.name());
    } catch (const VornError&) {
        return {}; // an unknown preset: nothing to match against
    }
}

std::optional<Variant> matchedVariant(const Item& item, const std::vector<MarkupTheme>& known,
                                      const StyleLibrary& styles, bool requireMatch) {
    const auto sig = signature(item, styles);
    if (sig.empty()) return std::nullopt;
    if (requireMatch && wearsDefaultLook(item, sig, styles)) return Variant::bold;
    for (const auto variant : MarkupTheme::allVariants)
        for (const auto& theme : known)
            if (themeSignature(theme, item.kind.name(), variant) == sig) return variant;
    if (requireMatch) return std::nullopt;
    return Variant::bold;
}

bool isThemed(const Item& item, const std::vector<MarkupTheme>& known, const StyleLibrary& styles) {
    return matchedVariant(item, known, styles, true).has_value();
}

Item baked(const Item& item, const ResolvedMarkupTheme& resolved,
           std::optional<MarkupTheme::Variant> variant) {
    Item out = item;
    if (auto* redact = out.kind.as<ItemRedact>()) {
        redact->color = opaque(resolved.theme.resolvedColors().redact);
        return out;
    }
    const auto themed = resolved.style(item.kind.name(), variant);
    if (!themed) return out;

    const Style base = item.style.value_or(Style{});
    Style style = base;
    const auto over = [](auto& field, const auto& themeValue) {
        if (themeValue) field = themeValue;
    };
    over(style.color, themed->color);
    over(style.fill, themed->fill);
    over(style.opacity, themed->opacity);
    over(style.shadow, themed->shadow);
    over(style.font, themed->font);
    over(style.weight, themed->weight);
    over(style.background, themed->background);
    if (themed->stroke) {
        const Stroke old = base.stroke.value_or(Stroke{});
        style.stroke = Stroke{.width = themed->stroke->width ? themed->stroke->width : old.width,
                              .dash = old.dash,
                              .cap = themed->stroke->cap ? themed->stroke->cap : old.cap};
    }
    out.style = style;

    if (auto* rectangle = out.kind.as<ItemRectangle>()) {
        const double radius = resolved.cornerRadius();
        if (radius > 0) {
            rectangle->cornerRadius = radius;
        } else {
            // A radius that some theme gave goes with it; one set by hand stays.
            for (const auto& theme : resolved.known)
                if (rectangle->cornerRadius ==
                    std::round(resolved.pixelScale * theme.cornerRadius)) {
                    rectangle->cornerRadius = radius;
                    break;
                }
        }
    }
    return out;
}

Report apply(const ResolvedMarkupTheme& resolved, Document& document, Scope scope,
             const StyleLibrary& styles,
             const std::optional<std::set<std::string, std::less<>>>& only) {
    Report report;
    if (scope == Scope::none) return report;
    for (auto& item : document.items) {
        if (only && !only->contains(item.id)) continue;
        if (!colorable(item.kind.name())) continue;
        std::optional<Variant> variant;
        if (scope == Scope::matching) {
            if (!isThemed(item, resolved.known, styles)) {
                report.keptCustom.push_back(item.id);
                continue;
            }
            variant = matchedVariant(item, resolved.known, styles, false);
        }
        item = baked(item, resolved, variant);
        report.themed.push_back(item.id);
    }
    return report;
}

} // namespace vorn::MarkupThemeApplier
