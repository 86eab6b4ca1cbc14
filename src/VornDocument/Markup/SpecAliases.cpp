#include "VornDocument/Markup/SpecAliases.hpp"

#include "VornDocument/Markup/Item.hpp"
#include "VornDocument/Markup/ItemKind.hpp"

#include <algorithm>
#include <array>

namespace vorn {

namespace {

bool isOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    for (const auto candidate : names)
        if (candidate == name) return true;
    return false;
}

// Both style tables take the same font-size and stroke-width spellings.
void addSizeAndStrokeSpellings(SpecAliases::Table& table) {
    for (const char* name : {"fontSize", "font_size", "textSize", "text_size", "fontsize"})
        table[name] = "size";
    for (const char* name : {"strokeWidth", "stroke_width", "lineWidth", "line_width", "thickness"})
        table[name] = "stroke";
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
    static const Table table = [] {
        Table out{{"colour", "color"},
                  {"fontWeight", "weight"},
                  {"font_weight", "weight"},
                  {"textAlign", "align"},
                  {"text_align", "align"}};
        addSizeAndStrokeSpellings(out);
        return out;
    }();
    return table;
}

const SpecAliases::Table& SpecAliases::specCanvasFields() {
    static const Table table{{"cutouts", "cutouts"},       {"cutOuts", "cutouts"},
                             {"cut_outs", "cutouts"},      {"cuts", "cutouts"},
                             {"cutout", "cutouts"},        {"border", "border"},
                             {"edgeEffect", "edgeEffect"}, {"edge_effect", "edgeEffect"}};
    return table;
}

const SpecAliases::Table& SpecAliases::itemToStyle() {
    static const Table table = [] {
        Table out;
        for (const char* name : {"size", "color", "fill", "opacity", "font", "weight", "align",
                                 "background", "shadow", "stroke"})
            out[name] = name;
        out["colour"] = "color";
        out["fontWeight"] = "weight";
        out["font_weight"] = "weight";
        out["textAlign"] = "align";
        out["text_align"] = "align";
        addSizeAndStrokeSpellings(out);
        return out;
    }();
    return table;
}

const SpecAliases::SynonymLists& SpecAliases::fieldSynonyms() {
    static const SynonymLists table{
        {"at",
         {"position", "pos", "point", "location", "loc", "center", "coords", "coordinates",
          "place"}},
        {"text", {"content", "label", "title", "message", "caption", "body", "string", "value"}},
        {"from", {"start", "begin", "source", "tail", "origin"}},
        {"to", {"end", "tip", "head", "target", "destination", "dest"}},
        {"tail", {"target", "pointer", "pointTo", "point_to", "points_to", "to", "arrow"}},
        {"rect", {"bounds", "frame", "region", "box", "area", "rectangle", "bbox", "area_rect"}},
        {"source", {"rect", "bounds", "frame", "region", "box", "area", "from"}},
        {"display", {"to", "destination", "dest", "lens"}},
        {"radius",
         {"strength", "amount", "intensity", "blur", "blurRadius", "blur_radius", "sigma"}},
        {"blockSize",
         {"block", "blocks", "pixelSize", "pixel_size", "cellSize", "cell_size", "strength",
          "amount"}},
        {"zoom", {"scale", "factor", "magnification", "zoomLevel", "zoom_level", "level"}},
        {"dim", {"dimming", "darkness", "dimAmount", "dim_amount", "amount"}},
        {"cornerRadius", {"radius", "rounded", "corner", "corners", "roundness"}},
        {"endHead", {"head", "arrowhead", "arrowHead", "arrow_head", "tipStyle"}},
        {"number", {"num", "n", "index", "step", "label", "text", "value"}},
        {"points", {"path", "stroke_points", "coords", "coordinates", "line"}},
        {"maxWidth", {"width", "wrapWidth", "wrap_width", "wrap"}},
        {"tailShape",
         {"tailStyle", "tail_style", "tailType", "tail_type", "pointerStyle", "pointer_style",
          "pointerShape", "pointer_shape"}},
        {"reason", {"kind", "why", "note", "label"}},
        {"rotation",
         {"angle", "rotate", "degrees", "rotationDegrees", "rotation_degrees", "rotationAngle",
          "tilt"}},
        {"stamp", {"symbol", "icon", "sticker", "stampName", "stamp_name", "library"}},
        {"emoji", {"text", "char", "character", "glyph", "content", "value", "label"}},
        {"innerRadius", {"inner", "innerRatio", "inner_ratio", "ratio", "depth"}},
        {"sides", {"sideCount", "side_count", "numSides", "num_sides", "edges", "n", "count"}},
        {"tolerance", {"threshold", "fuzz", "fuzziness", "similarity", "sensitivity", "range"}},
        {"contiguous", {"connected", "local", "floodContiguous", "flood_contiguous"}},
        {"textOnly",
         {"text_only", "textonly", "onlyText", "only_text", "wordsOnly", "words_only", "hugText",
          "hug_text", "textOnlyMode", "text_only_mode"}},
        {"blurType", {"blur_type", "blurMode", "blur_mode", "mode", "method", "variant"}},
    };
    return table;
}

const std::map<ItemKindName, SpecAliases::SynonymLists>& SpecAliases::kindFieldSynonyms() {
    static const std::map<ItemKindName, SynonymLists> table{
        {ItemKindName::star,
         {{"points",
           {"count", "pointCount", "point_count", "numPoints", "num_points", "spikes", "arms",
            "tips", "n"}}}},
        {ItemKindName::polygon,
         {{"points", {"vertices", "vertexes", "path", "coords", "coordinates"}}}},
        // The font-size spellings are a stamp's own size, not a style shorthand.
        {ItemKindName::stamp,
         {{"size",
           {"side", "dimension", "diameter", "fontSize", "font_size", "textSize", "text_size",
            "fontsize"}}}},
    };
    return table;
}

const std::map<std::string, ItemStampName, std::less<>>& SpecAliases::stampTypeNames() {
    static const std::map<std::string, ItemStampName, std::less<>> table{
        {"checkmark", ItemStampName::checkmark},
        {"check", ItemStampName::checkmark},
        {"tick", ItemStampName::checkmark},
        {"cross", ItemStampName::cross},
        {"xmark", ItemStampName::cross},
        {"question", ItemStampName::question},
        {"question-mark", ItemStampName::question},
        {"exclamation", ItemStampName::exclamation},
        {"exclamation-mark", ItemStampName::exclamation},
        {"heart", ItemStampName::heart},
        {"thumbs-up", ItemStampName::thumbsUp},
        {"thumbsup", ItemStampName::thumbsUp},
        {"thumbs_up", ItemStampName::thumbsUp},
        {"thumbs-down", ItemStampName::thumbsDown},
        {"thumbsdown", ItemStampName::thumbsDown},
        {"thumbs_down", ItemStampName::thumbsDown},
        {"warning", ItemStampName::warning},
        {"caution", ItemStampName::warning},
        {"info", ItemStampName::info},
        {"pointer", ItemStampName::pointer},
        {"cursor", ItemStampName::pointer},
    };
    return table;
}

const std::map<std::string, int, std::less<>>& SpecAliases::polygonTypeSides() {
    static const std::map<std::string, int, std::less<>> table{
        {"triangle", 3}, {"diamond", 4}, {"pentagon", 5}, {"hexagon", 6}, {"octagon", 8}};
    return table;
}

const FieldNames& SpecAliases::numericFields() {
    static const FieldNames fields{
        "number",    "radius",  "blockSize",  "zoom",   "dim",   "cornerRadius", "maxWidth",
        "smoothing", "padding", "occurrence", "x",      "y",     "width",        "height",
        "size",      "opacity", "rotation",   "points", "sides", "innerRadius",  "tolerance"};
    return fields;
}

const FieldNames& SpecAliases::positionFields() {
    static const FieldNames fields{"at", "from", "to", "tail", "target", "control"};
    return fields;
}

const FieldNames& SpecAliases::regionFields() {
    static const FieldNames fields{"rect", "source", "display"};
    return fields;
}

const FieldNames& SpecAliases::textFields() {
    static const FieldNames fields{"text",  "type",  "id",    "name", "reason",
                                   "asset", "style", "stamp", "emoji"};
    return fields;
}

const std::vector<std::string>& SpecAliases::synonyms(std::string_view field, ItemKindName kind) {
    static const std::vector<std::string> none;
    if (const auto own = kindFieldSynonyms().find(kind); own != kindFieldSynonyms().end())
        if (const auto list = own->second.find(field); list != own->second.end())
            return list->second;
    if (const auto list = fieldSynonyms().find(field); list != fieldSynonyms().end())
        return list->second;
    return none;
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
