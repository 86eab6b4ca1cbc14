#include "VornDocument/Theme/MarkupThemeBuilder.hpp"

#include "VornCore/Text/UnicodeText.hpp"
#include "VornCore/VornError.hpp"
#include "VornDocument/Coding/LenientText.hpp"
#include "VornDocument/Theme/ThemeText.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace vorn::MarkupThemeBuilder {
namespace {

using Role = MarkupTheme::Colors::Role;

constexpr std::size_t maximumNameLength = 80;
constexpr std::size_t maximumPaletteLength = 12;

[[noreturn]] void fail(const std::string& message) { throw VornError::invalidArgument(message); }

RGBAColor opaque(RGBAColor color) {
    color.alpha = 255;
    return color;
}

std::string roleList() {
    std::string out;
    for (const auto role : MarkupTheme::Colors::allRoles) {
        if (!out.empty()) out += ", ";
        out += rawValue(role);
    }
    return out;
}

std::string weightList() {
    std::string out;
    for (const auto weight : allFontWeights) {
        if (!out.empty()) out += ", ";
        out += rawValue(weight);
    }
    return out;
}

std::string trimmedName(const std::optional<std::string>& name) {
    return name ? std::string(LenientText::trimmed(*name)) : std::string();
}

bool isNumber(const JSONValue& value) {
    return value.kind() == JSONValue::Kind::integer ||
           value.kind() == JSONValue::Kind::floatingPoint;
}

MarkupTheme::Fonts::Font parseFont(const JSONValue& value, MarkupTheme::Fonts::Font base,
                                   std::string_view field) {
    if (const auto* text = value.stringValue()) {
        base.family = cleanFamily(*text, field);
        return base;
    }
    const auto* object = value.objectValue();
    if (object == nullptr)
        fail(
            fmt::format(R"(fonts.{} is a family name or {{"family": ..., "weight": ...}})", field));
    if (const auto* family = value["family"]; family && family->stringValue())
        base.family = cleanFamily(*family->stringValue(), field);
    if (const auto* weight = value["weight"]; weight && weight->stringValue()) {
        const auto found = fontWeightFromRawValue(rootLowerCased(*weight->stringValue()));
        if (!found) fail(fmt::format("fonts.{}.weight: one of {}", field, weightList()));
        base.weight = *found;
    }
    return base;
}

} // namespace

const std::map<std::string, Role, std::less<>>& roleAliases() {
    static const std::map<std::string, Role, std::less<>> table = [] {
        const std::pair<Role, std::vector<std::string_view>> rows[] = {
            {Role::accent,
             {"accent", "primary", "brand", "main", "brandcolor", "primarycolor", "themecolor",
              "stroke", "arrow", "arrows"}},
            {Role::secondary,
             {"secondary", "secondarycolor", "accent2", "tertiary", "link", "links", "soft"}},
            {Role::highlight, {"highlight", "highlighter", "marker", "mark"}},
            {Role::text, {"text", "foreground", "ink", "neutral", "body", "bodytext", "dark"}},
            {Role::textBackground, {"textbackground", "textbg", "pill", "labelbackground"}},
            {Role::calloutFill,
             {"calloutfill", "callout", "button", "buttonbackground", "cta", "bubble"}},
            {Role::calloutText, {"callouttext", "buttontext", "onprimary", "onaccent"}},
            {Role::stepFill, {"stepfill", "step", "badge", "badgefill"}},
            {Role::stepText, {"steptext", "badgetext"}},
            {Role::redact, {"redact", "redaction"}},
            {Role::spotlightRing, {"spotlightring", "spotlight", "ring"}},
        };
        std::map<std::string, Role, std::less<>> out;
        for (const auto& [role, names] : rows)
            for (const auto name : names) out.emplace(name, role);
        return out;
    }();
    return table;
}

const std::set<std::string, std::less<>>& ignoredRoles() {
    static const std::set<std::string, std::less<>> names{
        "background",      "bg",     "surface",       "page",    "pagebackground", "canvas",
        "backgroundcolor", "border", "calloutborder", "outline", "muted",          "light"};
    return names;
}

std::string roleKey(std::string_view name) {
    std::string out;
    for (const char c : rootLowerCased(name))
        if (c != '-' && c != '_' && c != ' ') out += c;
    return out;
}

std::optional<Role> role(std::string_view name) {
    const auto found = roleAliases().find(roleKey(name));
    if (found == roleAliases().end()) return std::nullopt;
    return found->second;
}

std::optional<RGBAColor> color(std::string_view text) { return RGBAColor::fromLenientText(text); }

std::string cleanFamily(std::string_view text, std::string_view field) {
    std::string_view piece = text;
    for (std::size_t start = 0; start <= text.size();) {
        const auto comma = std::min(text.find(',', start), text.size());
        if (comma > start) {
            piece = text.substr(start, comma - start);
            break;
        }
        start = comma + 1;
    }
    constexpr std::string_view trimmed = " \"'\t\n";
    const auto first = piece.find_first_not_of(trimmed);
    const auto family = first == std::string_view::npos
                            ? std::string_view()
                            : piece.substr(first, piece.find_last_not_of(trimmed) - first + 1);
    if (family.empty() || ThemeText::characterCount(family) > maximumNameLength ||
        ThemeText::hasControlOrFormat(family))
        fail(fmt::format("fonts.{}: '{}' is not a font family name", field, text));
    return std::string(family);
}

std::map<Role, std::optional<RGBAColor>> rolePatch(const std::map<std::string, JSONValue>& colors,
                                                   std::vector<std::string>& notes) {
    bool hasAccent = false;
    bool hasPrimaryOrBrand = false;
    for (const auto& [key, value] : colors) {
        const auto normalized = roleKey(key);
        hasAccent = hasAccent || normalized == "accent";
        hasPrimaryOrBrand = hasPrimaryOrBrand || normalized == "primary" || normalized == "brand";
    }
    const bool accentMeansSecondary = hasAccent && hasPrimaryOrBrand;

    std::map<Role, std::optional<RGBAColor>> patch;
    // std::map keeps the keys in byte order, which for UTF-8 is Unicode scalar order.
    for (const auto& [key, value] : colors) {
        const auto normalized = roleKey(key);
        if (ignoredRoles().contains(normalized)) {
            notes.push_back(fmt::format("'{}' ignored: page and border colors don't color markup "
                                        "(Kivvo checks contrast against the capture instead)",
                                        key));
            continue;
        }
        std::optional<Role> target = role(key);
        if (accentMeansSecondary && normalized == "accent") target = Role::secondary;
        if (!target)
            fail(fmt::format("unknown color role '{}'; roles: {} (primary, brand, button and "
                             "neutral also work)",
                             key, roleList()));
        const bool isRawName = colorRoleFromRawValue(key).has_value();
        if (patch.contains(*target) && !isRawName) {
            notes.push_back(
                fmt::format("'{}' skipped: {} was already given", key, rawValue(*target)));
            continue;
        }
        if (const auto* text = value.stringValue()) {
            const auto parsed = color(*text);
            if (!parsed)
                fail(fmt::format("colors.{}: '{}' is not a color; use #RRGGBB, #RRGGBBAA, rgb(…) "
                                 "or a name",
                                 key, *text));
            patch[*target] = *parsed;
        } else if (value.kind() == JSONValue::Kind::null) {
            patch[*target] = std::nullopt;
        } else {
            fail(fmt::format(
                R"(colors.{} must be a color string such as "#E4572E" (or null to derive it))",
                key));
        }
        if (key != rawValue(*target))
            notes.push_back(fmt::format("'{}' read as {}", key, rawValue(*target)));
    }
    return patch;
}

std::vector<RGBAColor> parsePalette(const std::optional<std::vector<std::string>>& palette) {
    if (!palette) return {};
    if (palette->size() > maximumPaletteLength) fail("palette has at most 12 colors");
    std::vector<RGBAColor> out;
    for (std::size_t i = 0; i < palette->size(); ++i) {
        const auto parsed = color((*palette)[i]);
        if (!parsed) fail(fmt::format("palette[{}]: '{}' is not a color", i, (*palette)[i]));
        if (std::find(out.begin(), out.end(), *parsed) == out.end()) out.push_back(*parsed);
    }
    return out;
}

std::vector<RGBAColor> defaultPalette(const MarkupTheme::Colors& colors) {
    std::vector<RGBAColor> candidates{colors.accent};
    for (const auto& given : {colors.secondary, colors.highlight, colors.calloutFill, colors.text})
        if (given) candidates.push_back(*given);
    candidates.push_back(MarkupTheme::ink);
    candidates.push_back(RGBAColors::white);
    std::vector<RGBAColor> out;
    for (const auto& candidate : candidates)
        if (std::find(out.begin(), out.end(), opaque(candidate)) == out.end())
            out.push_back(opaque(candidate));
    return out;
}

MarkupTheme::Fonts parseFonts(const JSONValue& fonts, const MarkupTheme::Fonts& base) {
    MarkupTheme::Fonts out = base;
    if (fonts.stringValue()) {
        out.label = parseFont(fonts, out.label, "label");
        out.body = parseFont(fonts, out.body, "body");
        return out;
    }
    if (!fonts.objectValue()) fail(R"(fonts is a family name or {"label": ..., "body": ...})");
    for (const auto name : {"label", "heading", "headings", "display"})
        if (const auto* label = fonts[name]) {
            out.label = parseFont(*label, out.label, "label");
            break;
        }
    for (const auto name : {"body", "text"})
        if (const auto* body = fonts[name]) {
            out.body = parseFont(*body, out.body, "body");
            break;
        }
    if (const auto* fallback = fonts["fallback"]; fallback && fallback->stringValue())
        out.fallback = cleanFamily(*fallback->stringValue(), "fallback");
    return out;
}

void applyStyle(const MarkupThemeDraft& draft, MarkupTheme& theme) {
    if (draft.fonts) theme.fonts = parseFonts(*draft.fonts, theme.fonts);
    if (draft.stroke) {
        const auto& stroke = *draft.stroke;
        if (isNumber(stroke)) {
            theme.stroke.width = *stroke.numberValue();
        } else if (stroke.objectValue()) {
            if (const auto* width = stroke["width"]; width && isNumber(*width))
                theme.stroke.width = *width->numberValue();
            if (const auto* cap = stroke["cap"]; cap && cap->stringValue()) {
                const auto found = lineCapFromRawValue(rootLowerCased(*cap->stringValue()));
                if (!found) fail("stroke.cap is butt, round or square");
                theme.stroke.cap = *found;
            }
        } else {
            fail(R"(stroke is a width or {"width": 5, "cap": "round"})");
        }
        if (!(theme.stroke.width >= 1 && theme.stroke.width <= 40))
            fail("stroke width is 1 to 40 pixels");
    }
    if (draft.shadow) theme.shadow = *draft.shadow;
    if (draft.cornerRadius) {
        if (!(*draft.cornerRadius >= 0 && *draft.cornerRadius <= 64))
            fail("corner_radius is 0 to 64 pixels");
        theme.cornerRadius = *draft.cornerRadius;
    }
}

MarkupThemeBuild create(const MarkupThemeDraft& draft, const std::string& id,
                        const MarkupTheme::Source& source) {
    const auto name = trimmedName(draft.name);
    if (name.empty()) fail("a theme needs a name");
    if (ThemeText::characterCount(name) > maximumNameLength) fail("name is at most 80 characters");

    std::vector<std::string> notes;
    auto patch = rolePatch(draft.colors, notes);
    const auto palette = parsePalette(draft.palette);
    if (!patch.contains(Role::accent) && !palette.empty()) {
        patch[Role::accent] = palette.front();
        notes.push_back("no accent given: used the first palette color, " + palette.front().hex());
    }
    const auto accent = patch.find(Role::accent);
    if (accent == patch.end() || !accent->second)
        fail("a theme needs an accent color (its main brand color): give colors.accent (or "
             "primary) or a palette");

    MarkupTheme theme;
    theme.id = id;
    theme.name = name;
    theme.source = source;
    theme.colors.accent = *accent->second;
    for (const auto& [role, value] : patch)
        if (role != Role::accent) theme.colors.set(role, value);
    theme.colors.palette = palette.empty() ? defaultPalette(theme.colors) : palette;
    applyStyle(draft, theme);
    return finish(theme, draft.fixContrast, {}, std::move(notes));
}

MarkupThemeBuild update(const MarkupTheme& original, const MarkupThemeDraft& draft) {
    MarkupTheme theme = original;
    if (draft.name) {
        const auto name = trimmedName(draft.name);
        if (name.empty() || ThemeText::characterCount(name) > maximumNameLength)
            fail("name must be 1 to 80 characters");
        theme.name = name;
    }
    std::vector<std::string> notes;
    for (const auto& [role, value] : rolePatch(draft.colors, notes)) {
        if (role == Role::accent && !value) fail("accent can't be cleared; give a color");
        theme.colors.set(role, value);
    }
    if (draft.palette) theme.colors.palette = parsePalette(draft.palette);
    if (draft.sourceURL) {
        if (draft.sourceURL->empty())
            theme.source.url.reset();
        else
            theme.source.url = *draft.sourceURL;
    }
    applyStyle(draft, theme);
    return finish(theme, draft.fixContrast, {}, std::move(notes));
}

MarkupThemeBuild finish(const MarkupTheme& theme, bool fixContrast,
                        const std::set<MarkupTheme::Colors::Role>& /*given*/,
                        std::vector<std::string> notes) {
    MarkupThemeBuild build{.theme = theme, .adjustments = {}, .contrast = {}, .notes = {}};
    if (fixContrast) build.adjustments = fix(build.theme);
    build.contrast = checks(build.theme);
    build.notes = std::move(notes);
    return build;
}

} // namespace vorn::MarkupThemeBuilder
