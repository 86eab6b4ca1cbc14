#include "VornDocument/Theme/MarkupTheme.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/Text/UnicodeText.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace vorn {
namespace {

using Kind = MarkupTheme::Source::Kind;
using Role = MarkupTheme::Colors::Role;
using Variant = MarkupTheme::Variant;

constexpr RawValueTable<Kind, 4> kindRawValues{{
    {Kind::builtIn, "built-in"},
    {Kind::agent, "agent"},
    {Kind::user, "user"},
    {Kind::imported, "import"},
}};

constexpr RawValueTable<Role, 11> roleRawValues{{
    {Role::accent, "accent"},
    {Role::secondary, "secondary"},
    {Role::highlight, "highlight"},
    {Role::text, "text"},
    {Role::textBackground, "textBackground"},
    {Role::calloutFill, "calloutFill"},
    {Role::calloutText, "calloutText"},
    {Role::stepFill, "stepFill"},
    {Role::stepText, "stepText"},
    {Role::redact, "redact"},
    {Role::spotlightRing, "spotlightRing"},
}};

constexpr RawValueTable<Variant, 3> variantRawValues{{
    {Variant::bold, "bold"},
    {Variant::soft, "soft"},
    {Variant::ink, "ink"},
}};

// The optional roles, each with its member, so reading, writing and the subscript share one
// list in field order.
using OptionalRole = std::optional<RGBAColor> MarkupTheme::Colors::*;
constexpr std::array<std::pair<Role, OptionalRole>, 10> optionalRoles{{
    {Role::secondary, &MarkupTheme::Colors::secondary},
    {Role::highlight, &MarkupTheme::Colors::highlight},
    {Role::text, &MarkupTheme::Colors::text},
    {Role::textBackground, &MarkupTheme::Colors::textBackground},
    {Role::calloutFill, &MarkupTheme::Colors::calloutFill},
    {Role::calloutText, &MarkupTheme::Colors::calloutText},
    {Role::stepFill, &MarkupTheme::Colors::stepFill},
    {Role::stepText, &MarkupTheme::Colors::stepText},
    {Role::redact, &MarkupTheme::Colors::redact},
    {Role::spotlightRing, &MarkupTheme::Colors::spotlightRing},
}};

OptionalRole memberOf(Role role) {
    for (const auto& [candidate, member] : optionalRoles)
        if (candidate == role) return member;
    return nullptr; // the accent
}

} // namespace

std::string_view rawValue(MarkupTheme::Source::Kind kind) {
    return rawValueIn(kindRawValues, kind);
}
std::optional<MarkupTheme::Source::Kind> sourceKindFromRawValue(std::string_view raw) {
    return caseFromRawValue(kindRawValues, raw);
}
std::string_view rawValue(MarkupTheme::Colors::Role role) {
    return rawValueIn(roleRawValues, role);
}
std::optional<MarkupTheme::Colors::Role> colorRoleFromRawValue(std::string_view raw) {
    return caseFromRawValue(roleRawValues, raw);
}
std::string_view rawValue(MarkupTheme::Variant variant) {
    return rawValueIn(variantRawValues, variant);
}
std::optional<MarkupTheme::Variant> variantFromRawValue(std::string_view raw) {
    return caseFromRawValue(variantRawValues, raw);
}

// MARK: Source

nlohmann::ordered_json MarkupTheme::Source::toJSON() const {
    nlohmann::ordered_json out = {{"kind", std::string(rawValue(kind))}};
    putIfPresent(out, "url", url);
    if (createdAt) out["createdAt"] = encodeDate(*createdAt);
    putIfPresent(out, "client", client);
    putIfPresent(out, "clientKey", clientKey);
    return out;
}

MarkupTheme::Source MarkupTheme::Source::fromJSON(const JSONReader& in) {
    Source source;
    source.kind = in.requiredEnum("kind", kindRawValues);
    source.url = in.optional<std::string>("url");
    source.createdAt = in.optional<Date>("createdAt");
    source.client = in.optional<std::string>("client");
    source.clientKey = in.optional<std::string>("clientKey");
    return source;
}

// MARK: Colors

std::optional<RGBAColor> MarkupTheme::Colors::operator[](Role role) const {
    const auto member = memberOf(role);
    if (member == nullptr) return accent;
    return this->*member;
}

void MarkupTheme::Colors::set(Role role, std::optional<RGBAColor> color) {
    const auto member = memberOf(role);
    if (member == nullptr) {
        if (color) accent = *color;
        return;
    }
    this->*member = color;
}

nlohmann::ordered_json MarkupTheme::Colors::toJSON() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["accent"] = accent.toJSON();
    for (const auto& [role, member] : optionalRoles) {
        const auto& color = this->*member;
        out[std::string(rawValue(role))] =
            color ? color->toJSON() : nlohmann::ordered_json(nullptr);
    }
    out["palette"] = jsonFrom(palette);
    return out;
}

MarkupTheme::Colors MarkupTheme::Colors::fromJSON(const JSONReader& in) {
    Colors colors;
    colors.accent = in.required<RGBAColor>("accent");
    for (const auto& [role, member] : optionalRoles)
        colors.*member = in.optional<RGBAColor>(rawValue(role));
    colors.palette =
        in.optional<std::vector<RGBAColor>>("palette").value_or(std::vector<RGBAColor>{});
    return colors;
}

// MARK: Fonts

nlohmann::ordered_json MarkupTheme::Fonts::Font::toJSON() const {
    return {{"family", family}, {"weight", std::string(rawValue(weight))}};
}

MarkupTheme::Fonts::Font MarkupTheme::Fonts::Font::fromJSON(const JSONReader& in) {
    auto family = in.required<std::string>("family");
    return {std::move(family), in.required<FontWeight>("weight")};
}

std::vector<std::string> MarkupTheme::Fonts::families() const {
    std::vector<std::string> out;
    std::vector<std::string> lowered;
    for (const auto* family : {&label.family, &body.family, &fallback}) {
        auto key = rootLowerCased(*family);
        if (std::find(lowered.begin(), lowered.end(), key) != lowered.end()) continue;
        lowered.push_back(std::move(key));
        out.push_back(*family);
    }
    return out;
}

nlohmann::ordered_json MarkupTheme::Fonts::toJSON() const {
    return {{"label", label.toJSON()}, {"body", body.toJSON()}, {"fallback", fallback}};
}

MarkupTheme::Fonts MarkupTheme::Fonts::fromJSON(const JSONReader& in) {
    Fonts fonts;
    if (auto label = in.optional<Font>("label")) fonts.label = std::move(*label);
    if (auto body = in.optional<Font>("body")) fonts.body = std::move(*body);
    if (auto fallback = in.optional<std::string>("fallback")) fonts.fallback = std::move(*fallback);
    return fonts;
}

// MARK: Stroke

nlohmann::ordered_json MarkupTheme::ThemeStroke::toJSON() const {
    return {{"width", width}, {"cap", std::string(rawValue(cap))}};
}

MarkupTheme::ThemeStroke MarkupTheme::ThemeStroke::fromJSON(const JSONReader& in) {
    ThemeStroke stroke;
    if (const auto width = in.optional<double>("width")) stroke.width = *width;
    if (const auto cap = in.optional<Stroke::LineCap>("cap")) stroke.cap = *cap;
    return stroke;
}

// MARK: Theme

nlohmann::ordered_json MarkupTheme::toJSON() const {
    return {
        {"format", std::string(format)},
        {"id", id},
        {"name", name},
        {"source", source.toJSON()},
        {"colors", colors.toJSON()},
        {"fonts", fonts.toJSON()},
        {"stroke", stroke.toJSON()},
        {"shadow", shadow},
        {"cornerRadius", cornerRadius},
    };
}

MarkupTheme MarkupTheme::fromJSON(const JSONReader& in) {
    if (const auto tag = in.optional<std::string>("format");
        tag && !tag->starts_with(formatPrefix)) {
        in.fail("format", fmt::format("'{}' is not a markup theme; expected \"{}\"", *tag, format));
    }
    MarkupTheme theme;
    theme.id = in.optional<std::string>("id").value_or("");
    theme.name = in.required<std::string>("name");
    theme.source = in.optional<Source>("source").value_or(Source{});
    theme.colors = in.required<Colors>("colors");
    theme.fonts = in.optional<Fonts>("fonts").value_or(Fonts{});
    theme.stroke = in.optional<ThemeStroke>("stroke").value_or(ThemeStroke{});
    theme.shadow = in.optional<bool>("shadow").value_or(false);
    theme.cornerRadius = in.optional<double>("cornerRadius").value_or(0);
    return theme;
}

} // namespace vorn

std::size_t
std::hash<vorn::MarkupTheme>::operator()(const vorn::MarkupTheme& theme) const noexcept {
    using vorn::hashCombine;
    std::size_t seed = 0;
    hashCombine(seed, std::hash<std::string>{}(theme.id));
    hashCombine(seed, std::hash<std::string>{}(theme.name));
    hashCombine(seed, static_cast<std::size_t>(theme.source.kind));
    hashCombine(seed, std::hash<std::optional<std::string>>{}(theme.source.url));
    if (theme.source.createdAt)
        hashCombine(seed, std::hash<long long>{}(static_cast<long long>(
                              theme.source.createdAt->time_since_epoch().count())));
    hashCombine(seed, std::hash<std::optional<std::string>>{}(theme.source.client));
    hashCombine(seed, std::hash<std::optional<std::string>>{}(theme.source.clientKey));
    for (const auto role : vorn::MarkupTheme::Colors::allRoles)
        hashCombine(seed, std::hash<std::optional<vorn::RGBAColor>>{}(theme.colors[role]));
    for (const auto& color : theme.colors.palette)
        hashCombine(seed, std::hash<vorn::RGBAColor>{}(color));
    for (const auto* font : {&theme.fonts.label, &theme.fonts.body}) {
        hashCombine(seed, std::hash<std::string>{}(font->family));
        hashCombine(seed, static_cast<std::size_t>(font->weight));
    }
    hashCombine(seed, std::hash<std::string>{}(theme.fonts.fallback));
    hashCombine(seed, vorn::hashDouble(theme.stroke.width));
    hashCombine(seed, static_cast<std::size_t>(theme.stroke.cap));
    hashCombine(seed, std::hash<bool>{}(theme.shadow));
    hashCombine(seed, vorn::hashDouble(theme.cornerRadius));
    return seed;
}
