#include "VornDocument/Schema/DocumentSchema.hpp"

#include "VornCore/Identity/ProductIdentity.hpp"
#include "VornCore/Text/StringKeys.hpp"
#include "VornDocument/Document/Document.hpp"
#include "VornDocument/Document/DocumentCodec.hpp"
#include "VornDocument/Document/DocumentSource.hpp"
#include "VornDocument/Markup/AnchorEdge.hpp"
#include "VornDocument/Markup/FontWeight.hpp"
#include "VornDocument/Markup/ItemKind.hpp"
#include "VornDocument/Markup/SpecAliases.hpp"
#include "VornDocument/Markup/StyleLibrary.hpp"
#include "VornDocument/Schema/SchemaBuilding.hpp"

namespace vorn {

using namespace schema;

namespace {

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const auto& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

template <class Table>
std::vector<std::string> rawNames(const Table& table) {
    std::vector<std::string> names;
    for (const auto& [value, raw] : table) names.emplace_back(raw);
    return names;
}

JSONValue stringMap(const std::map<std::string, std::string, std::less<>>& map) {
    Object members;
    for (const auto& [alias, canonical] : map) members[alias] = canonical;
    return members;
}

JSONValue colorDefinition() {
    return described(
        typed("string",
              {{"pattern", "^#?([0-9A-Fa-f]{3}|[0-9A-Fa-f]{4}|[0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})$"}}),
        "sRGB hex color: #RGB, #RGBA, #RRGGBB or #RRGGBBAA. Written as #RRGGBBAA.");
}

JSONValue pointDefinition() {
    return described(typed("array", {{"prefixItems", Array{typed("number"), typed("number")}},
                                     {"minItems", 2},
                                     {"maxItems", 2}}),
                     "[x, y] in image pixels, top-left origin.");
}

JSONValue rectDefinition() {
    return described(typed("array", {{"prefixItems", Array{typed("number"), typed("number"),
                                                           typed("number", {{"minimum", 0}}),
                                                           typed("number", {{"minimum", 0}})}},
                                     {"minItems", 4},
                                     {"maxItems", 4}}),
                     "[x, y, width, height] in image pixels, top-left origin.");
}

JSONValue anchorDefinition() {
    const JSONValue ocr = DocumentSchema::object(
        {{"ocr", described(typed("string", {{"minLength", 1}}),
                           "Text to find in the image's OCR results.")},
         {"match", DocumentSchema::enumeration(
                       {"exact", "contains", "regex", "line"},
                       "Case-insensitive comparison mode. Default exact: whole words anywhere "
                       "inside an OCR line; contains: any substring; regex: an ICU pattern per "
                       "line; line: the whole OCR line.")},
         {"occurrence", described(typed("integer", {{"minimum", 0}}),
                                  "0-based index among matches in reading order. Default 0.")}},
        {"ocr"});
    const JSONValue axQuery = DocumentSchema::object(
        {{"role", described(typed("string"),
                            "AX role or subrole, e.g. AXButton (the AX prefix is optional).")},
         {"title", described(typed("string"),
                             "Title or accessibility label (AXDescription); case-insensitive.")},
         {"identifier", described(typed("string"), "AXIdentifier.")},
         {"value", described(typed("string"), "Case-insensitive.")}},
        {}, 1);
    const JSONValue ax = DocumentSchema::object(
        {{"ax", axQuery},
         {"occurrence",
          described(typed("integer", {{"minimum", 0}}),
                    "0-based index among matching elements in tree order. Default 0.")}},
        {"ax"});
    const JSONValue point = DocumentSchema::object(
        {{"point", DocumentSchema::ref("point", "A global screen point (points, top-left origin "
                                                "of the primary display).")}},
        {"point"});
    return described(oneOf({ocr, ax, point}),
                     "Something to point at without pixel coordinates; resolved at render time. "
                     "Exactly one of ocr, ax, point.");
}

JSONValue edgeDefinition() {
    std::vector<std::string> names;
    for (const auto edge : AnchorEdge::allCases) names.emplace_back(edge.rawValue());
    return DocumentSchema::enumeration(
        names,
        "Which point of the anchor's frame to use. auto: the point of the frame nearest what the "
        "position connects to (a callout's bubble, an arrow's other end), a few pixels outside "
        "it, so the tip touches the target's edge without covering it. Default auto for a "
        "callout's tail and an arrow's from and to, center everywhere else. auto also works on a "
        "line's ends and a step's target; on a callout's at it places the bubble beside the "
        "anchor; on other fields it is center.");
}

JSONValue positionDefinition() {
    return described(
        anyOf(
            {DocumentSchema::ref("point"),
             DocumentSchema::object({{"anchor", DocumentSchema::ref("anchor")},
                                     {"edge", DocumentSchema::ref("edge")},
                                     {"offset", DocumentSchema::ref("point", "[dx, dy] in pixels, "
                                                                             "added after the "
                                                                             "edge point.")}},
                                    {"anchor"})}),
        "A point: [x, y] pixels, or an anchor with an optional edge and pixel offset.");
}

JSONValue regionDefinition() {
    return described(
        anyOf({DocumentSchema::ref("rect"),
               DocumentSchema::object(
                   {{"anchor", DocumentSchema::ref("anchor")},
                    {"padding",
                     described(typed("number"), "Pixels added on every side. Default 0.")}},
                   {"anchor"})}),
        "A rectangle: [x, y, width, height] pixels, or an anchor's frame grown by padding "
        "pixels.");
}

JSONValue strokeDefinition() {
    return described(
        anyOf({typed("number", {{"minimum", 0}}),
               DocumentSchema::object(
                   {{"width", typed("number", {{"minimum", 0}})},
                    {"dash", described(arrayOf(typed("number", {{"minimum", 0}})),
                                       "On/off lengths in pixels, as they look: round or square "
                                       "caps count toward the dash, not the gap.")},
                    {"cap", DocumentSchema::enumeration({"butt", "round", "square"})}})}),
        "Line width in pixels, or {width, dash, cap}.");
}

JSONValue shadowDefinition() {
    return DocumentSchema::object(
        {{"color", DocumentSchema::ref("color")},
         {"radius", typed("number", {{"minimum", 0}})},
         {"offset", DocumentSchema::ref("point", "[dx, dy] in pixels.")}});
}

JSONValue styleDefinition() {
    const JSONValue fields = DocumentSchema::object({
        {"preset", described(typed("string"), "Preset to start from.")},
        {"color", DocumentSchema::ref("color", "Stroke color for shapes, text color for text.")},
        {"fill", DocumentSchema::ref("color", "Fill for closed shapes.")},
        {"stroke", DocumentSchema::ref("stroke")},
        {"opacity", typed("number", {{"minimum", 0}, {"maximum", 1}})},
        {"shadow", DocumentSchema::ref("shadow")},
        {"font",
         described(typed("string"), StringCatalogue::text(strings::documentFontDescription))},
        {"size", described(typed("number", {{"exclusiveMinimum", 0}}), "Font size in pixels.")},
        {"weight", DocumentSchema::enumeration(rawNames(LenientEnumTraits<FontWeight>::rawValues))},
        {"align", DocumentSchema::enumeration({"left", "center", "right"})},
        {"background", DocumentSchema::ref("color", "Pill behind text.")},
    });
    return described(anyOf({typed("string", {{"minLength", 1}}), fields}),
                     "A preset name (" + joined(StyleLibrary::builtIn().names()) +
                         ") or style fields; unset fields come from the preset, then the item "
                         "kind's defaults.");
}

JSONValue sourceDefinition() {
    const std::string& product = ProductIdentity::name();
    return DocumentSchema::object(
        {{"kind", DocumentSchema::enumeration(rawNames(DocumentSource::kindRawValues))},
         {"app", described(typed("string"), "Bundle identifier.")},
         {"title", described(typed("string"), "Window title.")},
         {"capturedAt", typed("string", {{"format", "date-time"}})},
         {"displayFrame",
          described(arrayOf(typed("number"), {{"minItems", 4}, {"maxItems", 4}}),
                    "Captured area in global screen points: [x, y, width, height].")},
         {"capture", described(typed("object"), "Full CaptureMetadata (written by " + product +
                                                    "; agents need not set it).")}},
        {"kind"});
}

JSONValue metadataDefinition() {
    const std::string& product = ProductIdentity::name();
    return DocumentSchema::object({
        {"title", typed("string")},
        {"tags", arrayOf(typed("string"))},
        {"createdAt", typed("string", {{"format", "date-time"}})},
        {"modifiedAt", typed("string", {{"format", "date-time"}})},
        {"artifactID",
         described(typed("string", {{"format", "uuid"},
                                    {"pattern", "^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-"
                                                "[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"}}),
                   "The Library item this document is, written by " + product +
                       " when it saves the document into its Library. Agents need not set it.")},
        {"note", described(typed("string", {{"maxLength", 4000}}),
                           "The capture's note: plain text, several lines, at most 4000 "
                           "characters.")},
    });
}

JSONValue documentSpecDefinition() {
    JSONValue::Object canvasPatch = DocumentSchema::canvasProperties(true);
    const JSONValue spec = DocumentSchema::object({
        {"schema", DocumentSchema::schemaVersions("Optional; any supported version.")},
        {"items", arrayOf(DocumentSchema::ref("item"))},
        {"canvas", DocumentSchema::object(std::move(canvasPatch))},
        {"crop", DocumentSchema::ref("rect")},
        {"style", DocumentSchema::ref("style", "Style for items that do not set one.")},
        {"source", DocumentSchema::ref("source")},
        {"metadata", DocumentSchema::ref("metadata")},
        {"units", DocumentSchema::enumeration(
                      {"pixels", "screen"},
                      "What literal coordinates are in. Default pixels: pixels of the image the "
                      "agent received (after downscaling); screen: global screen points.")},
        {"beautify", DocumentSchema::ref("beautify")},
        {"theme", described(typed("string"),
                            "A markup theme's id or name (markup_theme_list): brand colors by role "
                            "for the items. A built-in style preset's name here means style, as "
                            "before. Never written into the document.")},
        {"retheme", DocumentSchema::enumeration(
                        {"matching", "all", "none"},
                        "With theme on a .kivvo source: which existing items take it too. "
                        "matching recolors items colored by a theme (hand-picked colors stay), "
                        "all recolors everything. Default none.")},
        {"themeVariant",
         DocumentSchema::enumeration({"bold", "soft", "ink"},
                                     "Which of the theme's looks: bold (default), soft or ink.")},
        {"subject", DocumentSchema::ref("subjectRequest", "Applied before crop and beautify.")},
    });
    return Object{
        {"description",
         "Input accepted by the annotate tool: an items array, or an object with items and "
         "optional canvas patch, crop and default style. x-aliases lists the other spellings the "
         "tool accepts and rewrites to these names."},
        {"x-aliases", DocumentSchema::specAliases()},
        {"anyOf", Array{arrayOf(DocumentSchema::ref("item")), spec}},
    };
}

} // namespace

const std::string DocumentSchema::id = "https://schemas.kivvo.app/schemas/document.schema.json";

JSONValue DocumentSchema::object(JSONValue::Object properties, std::vector<std::string> required,
                                 std::optional<int> minProperties) {
    Object members{
        {"type", "object"}, {"properties", std::move(properties)}, {"additionalProperties", false}};
    if (!required.empty()) {
        Array names;
        for (auto& name : required) names.emplace_back(std::move(name));
        members["required"] = std::move(names);
    }
    if (minProperties) members["minProperties"] = *minProperties;
    return members;
}

JSONValue DocumentSchema::enumeration(const std::vector<std::string>& values,
                                      std::optional<std::string> description) {
    Array cases(values.begin(), values.end());
    Object members{{"type", "string"}, {"enum", std::move(cases)}};
    if (description) members["description"] = std::move(*description);
    return members;
}

JSONValue DocumentSchema::ref(std::string_view name, std::optional<std::string> description) {
    Object members{{"$ref", "#/$defs/" + std::string(name)}};
    if (description) members["description"] = std::move(*description);
    return members;
}

JSONValue DocumentSchema::schemaVersions(std::string description) {
    Array tags;
    for (int version = Document::schemaVersion; version >= 1; --version)
        tags.emplace_back(DocumentCodec::schemaString(version));
    return Object{{"enum", std::move(tags)}, {"description", std::move(description)}};
}

JSONValue DocumentSchema::specAliases() {
    Object itemTypes;
    for (const auto& [alias, kind] : ItemKind::nameAliases())
        itemTypes[alias] = std::string(kind.rawValue());
    Array notes;
    for (
        const char* note : {
            R"(A single item object (with type) stands for {"items": [it]}.)",
            "Type names and enum values are case-insensitive.",
            "theme naming a built-in style preset (or one of its aliases), or holding a style "
            "object, means style; any other theme is a markup theme's id or name.",
            "x, y, width, height (or w, h) on an item that takes rect become rect; x, y on an "
            "item that takes at become at.",
            R"(A position or rect given as a string is an OCR anchor on that text; {"anchor": "Save"} is {"anchor": {"ocr": "Save"}}; text inside an anchor means ocr; edge, offset and padding written inside anchor move next to it.)",
            "An anchor written on the item itself is its geometry field: rect for rectangle, "
            "ellipse, highlighter, blur, pixelate, redact and spotlight (with padding); at for "
            "step, text, callout and fill (with edge, offset; a callout without tail still has "
            "none); to for arrow and line (from stays required); source for magnifier. match "
            "and occurrence on the item go into the anchor. Giving both the item-level anchor "
            "and that field is an error.",
            R"({"x", "y"} objects work as points and {"x", "y", "width", "height"} (or w, h) objects as rects.)",
            R"(Numbers written as strings ("120") are read as numbers.)",
            "A step's whole-number label or text is its number.",
            "On an arrow, head is endHead when it is a head shape (a string) and to when it is a "
            "position.",
            "Style fields written on the item (color, size, fontSize, strokeWidth...) move into "
            "style; a value already in style wins. A stamp's size is its own field (the side in "
            "pixels).",
            R"(An emoji item is a stamp: {"type": "emoji", "emoji": "🎉"} (or text, char). A stamp name used as the type ({"type": "checkmark"}) is a stamp with that name; a stamp's stamp value that is not a known name but an emoji becomes emoji; a stamp without stamp or emoji takes its name from name. Stamp names accept synonyms (tick, x, cursor, thumbsup...).)",
            "triangle, diamond, pentagon, hexagon and octagon types are polygons with 3, 4, 5, 6 "
            "and 8 sides (unless sides is given).",
            "Style fields written on the item (color, size, fontSize, strokeWidth...) move into "
            "style; a value already in style wins.",
            "cutouts, border and edgeEffect written at the top level move into canvas; inside "
            "canvas, cuts/cutOuts/cut_outs mean cutouts and edge/edges/edge_effect mean "
            "edgeEffect. A single cutout object stands for a list of one.",
            "A fill's tolerance above 1 (up to 100) is read as a percentage.",
        })
        notes.emplace_back(note);
    return Object{
        {"description",
         "Spellings the annotate tool accepts and rewrites before validation. Keys are what may "
         "be written, values the canonical names. Per-kind field aliases are on each item "
         "definition (x-aliases)."},
        {"spec", stringMap(SpecAliases::specSynonyms())},
        {"canvasFields", stringMap(SpecAliases::canvasSynonyms())},
        {"itemTypes", std::move(itemTypes)},
        {"itemFields", stringMap(SpecAliases::itemTypeFieldAliases())},
        {"styleFields", stringMap(SpecAliases::inStyle())},
        {"notes", std::move(notes)},
    };
}

JSONValue DocumentSchema::json() {
    const std::string& product = ProductIdentity::name();
    Object definitions = frameDefinitions();
    definitions["color"] = colorDefinition();
    definitions["point"] = pointDefinition();
    definitions["rect"] = rectDefinition();
    definitions["anchor"] = anchorDefinition();
    definitions["edge"] = edgeDefinition();
    definitions["position"] = positionDefinition();
    definitions["region"] = regionDefinition();
    definitions["stroke"] = strokeDefinition();
    definitions["shadow"] = shadowDefinition();
    definitions["style"] = styleDefinition();
    definitions["assetReference"] =
        described(typed("string", {{"pattern", "^assets/[A-Za-z0-9_-][A-Za-z0-9._-]*$"}}),
                  "A file in the package's assets directory.");
    definitions["source"] = sourceDefinition();
    definitions["metadata"] = metadataDefinition();

    Array kinds;
    for (const auto kind : ItemKindName::allCases) {
        const std::string name = "item." + std::string(kind.rawValue());
        definitions[name] = itemSchema(kind);
        kinds.push_back(ref(name));
    }
    definitions["item"] = Object{
        {"description", "One annotation, tagged by type. Items draw in array order (later on "
                        "top). id is required in saved documents and optional in annotate input."},
        {"oneOf", std::move(kinds)},
    };
    definitions["savedItem"] = Object{
        {"$ref", "#/$defs/item"},
        {"required", Array{"id"}},
        {"description", "An item in a saved document.json: like item, but id is required."},
    };
    definitions["documentSpec"] = documentSpecDefinition();

    Object root =
        *object({{"schema", schemaVersions(product + " writes " + std::string(Document::schema) +
                                           "; older versions are read and upgraded.")},
                 {"canvas", ref("canvas")},
                 {"source", ref("source")},
                 {"crop", ref("rect", "Export crop in image pixels.")},
                 {"items", arrayOf(ref("savedItem"))},
                 {"metadata", ref("metadata")}},
                {"schema", "canvas", "items"})
             .objectValue();
    root["$schema"] = "https://json-schema.org/draft/2020-12/schema";
    root["$id"] = id;
    root["title"] = product + " document";
    root["description"] = "document.json inside a .kivvo package. Coordinates are image pixels "
                          "with a top-left origin.";
    root["$defs"] = std::move(definitions);
    return root;
}

std::string DocumentSchema::data() { return json().canonicalText(); }

} // namespace vorn
