// The item definitions of the document schema: one per kind, beside the common envelope.
#include "VornDocument/Markup/ItemStamp.hpp"
#include "VornDocument/Markup/ItemStampName.hpp"
#include "VornDocument/Markup/SpecAliases.hpp"
#include "VornDocument/Schema/DocumentSchema.hpp"
#include "VornDocument/Schema/SchemaBuilding.hpp"

#include <fmt/format.h>

namespace vorn {

using namespace schema;

namespace {

const char* const textOnlyCover =
    "Schema 4: cover only the recognized text inside rect (one band per line, padded 2 pt), "
    "leaving the gaps clean. With no text found, or no OCR, it covers the whole rect. Default "
    "false.";

JSONValue region(std::optional<std::string> description = std::nullopt) {
    return DocumentSchema::ref("region", std::move(description));
}

JSONValue position(std::optional<std::string> description = std::nullopt) {
    return DocumentSchema::ref("position", std::move(description));
}

JSONValue pointList(int minItems) {
    return arrayOf(DocumentSchema::ref("point"), {{"minItems", minItems}});
}

JSONValue heads() { return DocumentSchema::enumeration({"none", "open", "filled", "dot", "bar"}); }

struct KindSchema {
    Object properties;
    std::vector<std::string> required;
    std::string description;
    Array alternatives{}; // "oneOf" of required-name sets
};

Array requiredSets(std::initializer_list<std::initializer_list<const char*>> sets) {
    Array out;
    for (const auto& names : sets) {
        Array required;
        for (const char* name : names) required.emplace_back(name);
        out.emplace_back(Object{{"required", std::move(required)}});
    }
    return out;
}

KindSchema kindSchema(ItemKindName kind) {
    const auto rotation = &DocumentSchema::rotation;
    switch (kind.value()) {
    case ItemKindName::arrow:
        return {{{"from", position()},
                 {"to", position()},
                 {"path", DocumentSchema::enumeration({"straight", "curved"},
                                                      "Default straight, or curved when control "
                                                      "is set.")},
                 {"control", position("Curve control point.")},
                 {"startHead", heads()},
                 {"endHead", heads()},
                 {"rotation", rotation("the midpoint of from and to")}},
                {"from", "to"},
                "Arrow from 'from' to 'to'. Thickness is style.stroke. Heads default: start none, "
                "end filled."};
    case ItemKindName::line:
        return {{{"from", position()},
                 {"to", position()},
                 {"rotation", rotation("the midpoint of from and to")}},
                {"from", "to"},
                "Line segment."};
    case ItemKindName::rectangle:
        return {{{"rect", region()},
                 {"cornerRadius", typed("number", {{"minimum", 0}})},
                 {"rotation", rotation("the rect's center")}},
                {"rect"},
                "Rectangle outline (rounded with cornerRadius); filled when style.fill is set."};
    case ItemKindName::ellipse:
        return {{{"rect", region()}, {"rotation", rotation("the rect's center")}},
                {"rect"},
                "Ellipse inscribed in rect when rect is pixels; around an anchored rect it passes "
                "through the padded box's corners, so it circles the text. Filled when "
                "style.fill is set."};
    case ItemKindName::text:
        return {{{"at", position("Top-left of the text.")},
                 {"text", typed("string", {{"minLength", 1}})},
                 {"maxWidth",
                  described(typed("number", {{"exclusiveMinimum", 0}}), "Wrap width in pixels.")},
                 {"rotation", rotation("the center of the text box")}},
                {"at", "text"},
                "Text. Font, size, weight, color, align and background pill come from style."};
    case ItemKindName::callout:
        return {{{"at", position("Top-left of the bubble. Anchored with edge auto (in a spec also "
                                 "\"auto\", which takes the tail's anchor), the bubble is placed "
                                 "beside that anchor, clear of other text.")},
                 {"text", typed("string", {{"minLength", 1}})},
                 {"tail", position("Where the tail points. Left out in a spec (it then equals "
                                   "at): no tail, turned or not.")},
                 {"maxWidth", typed("number", {{"exclusiveMinimum", 0}})},
                 {"rotation", rotation("the bubble's center; the tail still ends at 'tail'")},
                 {"tailShape",
                  DocumentSchema::enumeration(
                      {"auto", "wedge", "line"},
                      "How the tail is drawn: wedge (speech-bubble triangle), line (thin leader "
                      "line with a small arrowhead) or auto (the default: a wedge, or a line once "
                      "the tail is long for the bubble).")}},
                {"at", "text", "tail"},
                "Speech bubble with a tail."};
    case ItemKindName::step:
        return {{{"at", position("Badge center.")},
                 {"number", described(typed("integer", {{"minimum", 1}}),
                                      "Omit to auto-number in document order.")},
                 {"auto",
                  described(typed("boolean"), "Renumber automatically. Default true when number is "
                                              "omitted.")},
                 {"target", position("Optional leader line target.")},
                 {"rotation", rotation("the badge center")}},
                {"at"},
                "Numbered step badge."};
    case ItemKindName::highlighter:
        return {{{"rect", region()},
                 {"points", pointList(2)},
                 {"textOnly", described(typed("boolean"), textOnlyCover)}},
                {},
                "Translucent marker over rect, or along points (exactly one). textOnly needs "
                "rect.",
                requiredSets({{"rect"}, {"points"}})};
    case ItemKindName::pen:
        return {{{"points", pointList(2)},
                 {"smoothing",
                  described(typed("number", {{"minimum", 0}, {"maximum", 1}}), "Default 0.5.")}},
                {"points"},
                "Freehand stroke."};
    case ItemKindName::blur:
        return {{{"rect", region()},
                 {"radius", described(typed("number", {{"exclusiveMinimum", 0}}), "Default 12.")},
                 {"rotation", rotation("the rect's center")},
                 {"blurType",
                  DocumentSchema::enumeration(
                      {"smooth", "secure"},
                      "Schema 4. smooth (default): a Gaussian blur, for looks, not secure. "
                      "secure: pixelates, blurs and adds noise, so the pixels are destroyed and "
                      "it can't be deblurred.")},
                 {"textOnly", described(typed("boolean"), textOnlyCover)}},
                {"rect"},
                "Blur. smooth is not secure; use blurType secure, or redact, for secrets."};
    case ItemKindName::pixelate:
        return {{{"rect", region()},
                 {"blockSize", described(typed("number", {{"minimum", 1}}), "Default 12.")},
                 {"rotation", rotation("the rect's center")},
                 {"textOnly", described(typed("boolean"), textOnlyCover)}},
                {"rect"},
                "Mosaic; each cell's average gets a small random jitter."};
    case ItemKindName::redact:
        return {{{"rect", region()},
                 {"color", DocumentSchema::ref("color", "Default #000000FF.")},
                 {"reason", described(typed("string"),
                                      "Why, e.g. api-key or email. Never the secret itself.")},
                 {"rotation", rotation("the rect's center; every pixel the turned rect touches "
                                       "and the whole unturned rect are covered")},
                 {"textOnly", described(typed("boolean"), textOnlyCover)}},
                {"rect"},
                "Opaque box; the pixels underneath are destroyed on export."};
    case ItemKindName::spotlight:
        return {{{"rect", region()},
                 {"shape", DocumentSchema::enumeration({"rect", "ellipse"}, "Default rect.")},
                 {"dim", described(typed("number", {{"minimum", 0}, {"maximum", 1}}),
                                   "Darkness outside. Default 0.6.")},
                 {"textOnly",
                  described(typed("boolean"),
                            "Schema 4: light only the recognized words inside rect and dim "
                            "everything else (shape then doesn't apply). With no text found, or "
                            "no OCR, the whole rect stays lit. Default false.")}},
                {"rect"},
                "Dims everything outside rect."};
    case ItemKindName::magnifier:
        return {{{"source", region("Area to enlarge.")},
                 {"display", region("Where the loupe is drawn.")},
                 {"zoom", typed("number", {{"exclusiveMinimum", 0}})}},
                {"source"},
                "Loupe. Give display, zoom, or both."};
    case ItemKindName::image:
        return {{{"asset", DocumentSchema::ref("assetReference")},
                 {"rect", region()},
                 {"rotation", rotation("the rect's center")}},
                {"asset", "rect"},
                "Embedded image from the package's assets."};
    case ItemKindName::stamp: {
        std::vector<std::string> names;
        for (const auto name : allItemStampNames) names.emplace_back(rawValue(name));
        return {
            {{"stamp", DocumentSchema::enumeration(names, "A built-in vector stamp.")},
             {"emoji", described(typed("string", {{"minLength", 1}}), "Any emoji, e.g. 🎉.")},
             {"at", position("Center of the stamp.")},
             {"rect", region("The stamp is the largest square centered in it.")},
             {"size", described(typed("number", {{"exclusiveMinimum", 0}}),
                                fmt::format("Side in pixels, with at. Default {} points "
                                            "(times the canvas scale).",
                                            ItemStamp::defaultSizePoints))},
             {"rotation", rotation("the stamp's center")}},
            {},
            "A stamp: a built-in vector symbol (stamp) or an emoji, centered at 'at' or "
            "fitted into 'rect'. style.color tints library stamps (each has its own color "
            "otherwise); emoji keep their colors.",
            requiredSets({{"stamp", "at"}, {"stamp", "rect"}, {"emoji", "at"}, {"emoji", "rect"}})};
    }
    case ItemKindName::star:
        return {{{"rect", region("The star is scaled to fill it.")},
                 {"points",
                  described(typed("integer", {{"minimum", 3}, {"maximum", 100}}), "Default 5.")},
                 {"innerRadius",
                  described(typed("number", {{"exclusiveMinimum", 0}, {"maximum", 1}}),
                            "Inner radius as a fraction of the outer one. Default 0.5.")},
                 {"rotation", rotation("the rect's center")}},
                {"rect"},
                "Star filling rect; stroke and fill from style like a rectangle."};
    case ItemKindName::polygon:
        return {{{"rect", region("A regular polygon is scaled to fill it.")},
                 {"sides", described(typed("integer", {{"minimum", 3}, {"maximum", 100}}),
                                     "Sides of a regular polygon in rect. Default 3 (a triangle "
                                     "pointing up).")},
                 {"points", described(pointList(3), "Vertices of a free polygon.")},
                 {"rotation", rotation("the rect's center (rect polygons only)")}},
                {},
                "Closed polygon: a regular one in rect (with sides), or through points (exactly "
                "one).",
                requiredSets({{"rect"}, {"points"}})};
    case ItemKindName::fill:
        return {{{"at", position("Seed point.")},
                 {"tolerance",
                  described(typed("number", {{"minimum", 0}, {"maximum", 1}}),
                            "How different a pixel may be from the seed and still be filled "
                            "(fraction of the full range). Default 0.15.")},
                 {"contiguous", described(typed("boolean"),
                                          "Fill only pixels connected to the seed. Default true; "
                                          "false fills every similar pixel.")}},
                {"at"},
                "Flood fill of the similar-colored region around 'at' with style.fill (or "
                "style.color). Found again on every render."};
    }
    return {};
}

} // namespace

JSONValue DocumentSchema::rotation(std::string_view pivot) {
    return typed("number", {{"description", "Degrees, clockwise on screen, about " +
                                                std::string(pivot) + ". Default 0."}});
}

JSONValue DocumentSchema::itemSchema(ItemKindName kind) {
    KindSchema own = kindSchema(kind);
    Object properties = std::move(own.properties);
    properties["id"] =
        described(typed("string", {{"minLength", 1}}), "Stable id, unique in the document.");
    properties["type"] = constant(std::string(kind.rawValue()));
    properties["name"] = described(typed("string"), "Label for the layers panel.");
    properties["hidden"] = typed("boolean");
    properties["locked"] = typed("boolean");
    properties["style"] = ref("style");
    std::vector<std::string> required{"type"};
    required.insert(required.end(), own.required.begin(), own.required.end());
    Object definition = *object(std::move(properties), std::move(required)).objectValue();
    definition["description"] = std::move(own.description);
    // The spellings the annotate input rewrites, so that agents can read what is accepted.
    Object aliases;
    for (const auto& [alias, target] : SpecAliases::fieldAliases(kind)) aliases[alias] = target;
    definition["x-aliases"] = std::move(aliases);
    if (!own.alternatives.empty()) definition["oneOf"] = std::move(own.alternatives);
    return definition;
}

} // namespace vorn
