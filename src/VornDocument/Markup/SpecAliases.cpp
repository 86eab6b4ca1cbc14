#include "VornDocument/Markup/SpecAliases.hpp"

#include "VornDocument/Markup/ItemKind.hpp"

#include <array>

namespace vorn {

namespace {

bool isOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    for (const auto candidate : names)
        if (candidate == name) return true;
    return false;
}

} // namespace

const SpecAliases::Table& SpecAliases::specSynonyms() {
    static const Table table = [] {
        Table out;
        for (const char* name : {"annotations", "shapes", "elements", "marks", "markup"})
            out[name] = "items";
        out["unit"] = "units";
        out["preset"] = "style";
        for (const char* name :
             {"markupTheme", "markup_theme", "markup-theme", "brandTheme", "brand_theme"})
            out[name] = "theme";
        for (const char* name : {"themeScope", "theme_scope", "reTheme", "re_theme"})
            out[name] = "retheme";
        for (const char* name : {"theme_variant", "theme-variant", "themevariant"})
            out[name] = "themeVariant";
        for (const char* name : {"background", "beautifier", "beautified", "backdrop", "wallpaper"})
            out[name] = "beautify";
        for (const char* name : {"removeBackground", "remove_background", "remove-background",
                                 "removeBg", "remove_bg", "liftSubject", "lift_subject"})
            out[name] = "subject";
        return out;
    }();
    return table;
}

const SpecAliases::Table& SpecAliases::canvasSynonyms() {
    static const Table table = [] {
        Table out;
        for (const char* name :
             {"cut_outs", "cutOuts", "cut-outs", "cuts", "cutout", "cutOut", "cut_out", "cut"})
            out[name] = "cutouts";
        for (const char* name :
             {"edge", "edges", "edge_effect", "edge-effect", "edgeEffects", "effect"})
            out[name] = "edgeEffect";
        for (const char* name : {"corner_radius", "corner-radius", "radius"})
            out[name] = "cornerRadius";
        return out;
    }();
    return table;
}

const SpecAliases::Table& SpecAliases::itemTypeFieldAliases() {
    static const Table table{{"kind", "type"}, {"tool", "type"}};
    return table;
}

const SpecAliases::Table& SpecAliases::inStyle() {
    static const Table table{{"colour", "color"},
                             {"fontWeight", "weight"},
                             {"font_weight", "weight"},
                             {"textAlign", "align"},
                             {"text_align", "align"}};
    return table;
}

const FieldNames& SpecAliases::regionFields() {
    static const FieldNames fields{"rect", "source", "display"};
    return fields;
}

std::optional<std::string_view> SpecAliases::anchorField(ItemKindName kind) {
    switch (kind.value()) {
    case ItemKindName::arrow:
    case ItemKindName::line:
        return "to";
    case ItemKindName::text:
    case ItemKindName::callout:
    case ItemKindName::step:
    case ItemKindName::stamp:
    case ItemKindName::fill:
        return "at";
    case ItemKindName::magnifier:
        return "source";
    case ItemKindName::pen:
    case ItemKindName::image:
        return std::nullopt;
    default:
        return "rect";
    }
}

std::optional<std::string> SpecAliases::hint(std::string_view unknownField, ItemKindName kind) {
    const auto& fields = ItemKind::fieldNames(kind);
    const auto anchor = anchorField(kind);
    const bool anchorsARegion = anchor && regionFields().contains(*anchor);

    if (kind == ItemKindName::step && isOneOf(unknownField, {"label", "text", "title"}))
        return "a step shows only a number; put words in a separate text or callout item";
    if (unknownField == "anchor") {
        if (fields.contains("rect"))
            return R"(give the anchor inside the rect: "rect": {"anchor": {...}})";
        return "a " + std::string(kind.rawValue()) + " can't be anchored; give its points";
    }
    if (unknownField == "padding") {
        if (anchor && !anchorsARegion)
            return "padding grows an anchored rect; an anchored position takes 'edge' and "
                   "'offset'";
        return std::nullopt;
    }
    if (isOneOf(unknownField, {"edge", "offset"})) {
        if (anchorsARegion)
            return "an anchored rect takes 'padding'; 'edge' and 'offset' are for "
                   "positions";
        return std::nullopt;
    }
    if (isOneOf(unknownField, {"x", "y", "width", "height", "w", "h"})) {
        if (fields.contains("rect")) return R"(give the region as "rect": [x, y, width, height])";
        if (fields.contains("at")) return R"(give the position as "at": [x, y])";
        if (fields.contains("from")) return R"(give the ends as "from": [x, y] and "to": [x, y])";
    }
    return std::nullopt;
}

} // namespace vorn
