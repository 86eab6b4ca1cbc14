// The canvas and frame definitions of the document schema, in the saved form and in the patch
// form that the annotate input's canvas takes.
#include "VornCore/Text/StringKeys.hpp"
#include "VornDocument/Canvas/CanvasSize.hpp"
#include "VornDocument/Canvas/CanvasSizeCatalog.hpp"
#include "VornDocument/Canvas/EdgeSides.hpp"
#include "VornDocument/Canvas/WallpaperCatalog.hpp"
#include "VornDocument/Schema/DocumentSchema.hpp"
#include "VornDocument/Schema/SchemaBuilding.hpp"

#include <algorithm>

namespace vorn {

using namespace schema;

namespace {

std::vector<std::string> wallpaperIDs() {
    std::vector<std::string> ids;
    for (const auto& entry : WallpaperCatalog::all()) ids.push_back(entry.id);
    return ids;
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const auto& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

JSONValue nullType() { return typed("null"); }
JSONValue boolean() { return typed("boolean"); }
JSONValue none() { return constant("none"); }

const std::vector<std::string> markCorners{"topLeft", "topRight", "bottomLeft", "bottomRight"};

JSONValue backgroundDefinition() {
    using D = DocumentSchema;
    return described(
        anyOf(
            {D::ref("color"),
             D::object({{"type", constant("solid")}, {"color", D::ref("color")}},
                       {"type", "color"}),
             D::object({{"type", constant("gradient")},
                        {"colors", arrayOf(D::ref("color"), {{"minItems", 2}})},
                        {"angle", described(typed("number"), "Degrees; 0 = left to right, 90 = "
                                                             "top to bottom. Default 90.")}},
                       {"type", "colors"}),
             D::object({{"type", constant("image")}, {"asset", D::ref("assetReference")}},
                       {"type", "asset"}),
             D::object({{"type", constant("wallpaper")},
                        {"id", described(typed("string", {{"minLength", 1}}),
                                         "A built-in wallpaper: " + joined(wallpaperIDs()) + ".")}},
                       {"type", "id"})}),
        "Fill around the padded image: a color string, or a typed object.");
}

JSONValue canvasSizeDefinition() {
    using D = DocumentSchema;
    std::vector<std::string> presets;
    for (const auto preset : CanvasSize::Preset::allCases) presets.emplace_back(preset.rawValue());
    const JSONValue side = typed("integer", {{"minimum", 1}, {"maximum", 32768}});
    return described(
        anyOf({D::object(
                   {{"preset", D::enumeration(presets, "16:9, 4:3 and 1:1 are aspects; x-post is "
                                                       "1600x900, linkedin 1200x627, instagram "
                                                       "1080x1080, app-store 2880x1800.")},
                    {"upscale", boolean()}},
                   {"preset"}),
               D::object({{"aspect", described(typed("string", {{"pattern", "^[0-9.]+:[0-9.]+$"}}),
                                               "width:height")},
                          {"upscale", boolean()}},
                         {"aspect"}),
               D::object({{"width", side},
                          {"height", side},
                          {"upscale", described(boolean(), "Scale a smaller image up to the size. "
                                                           "Default false: the background grows "
                                                           "instead.")}},
                         {"width", "height"})}),
        "Target size or aspect for the frame: the background grows to it around the padded "
        "image, which stays centered. A pixel size also scales the result to that size, down "
        "only unless upscale.");
}

JSONValue watermarkDefinition() {
    using D = DocumentSchema;
    return D::object({
        {"text", described(typed("string", {{"minLength", 1}}),
                           "Your words, such as \"© {year} Acme\". {year} and {date} (yyyy-MM-dd) "
                           "are the capture date. Text alone, or after the logo in one row. At "
                           "most 200 characters.")},
        {"image", described(typed("string", {{"minLength", 1}}),
                            "The logo: a package asset (assets/...). In annotate input, also an "
                            "absolute path to a PNG, JPEG, HEIC or PDF file, which is copied into "
                            "the package.")},
        {"imageDark", described(typed("string", {{"minLength", 1}}),
                                "The logo for dark backgrounds, used over dark areas when color "
                                "is auto. Needs image.")},
        {"position", D::enumeration({"topLeft", "top", "topRight", "left", "center", "right",
                                     "bottomLeft", "bottom", "bottomRight"},
                                    "One of nine places in the anchor. Default bottomRight.")},
        {"anchor", D::enumeration({"image", "frame"},
                                  "frame (the whole canvas, padding included, default) or image "
                                  "(the visible screenshot). With no padding they are the same.")},
        {"margin", described(typed("number", {{"minimum", 0}, {"maximum", 0.25}}),
                             "Fraction of the anchor's shorter side from its edge (at least 8 "
                             "points). Default 0.03.")},
        {"size", described(typed("number", {{"minimum", 0.005}, {"maximum", 0.4}}),
                           "Height as a fraction of the anchor's shorter side. Default 0.06 with "
                           "a logo, 0.04 for text alone. Skipped with watermark_skipped when the "
                           "image is too small for a legible one.")},
        {"opacity", described(typed("number", {{"minimum", 0}, {"maximum", 1}}),
                              "Default 0.85, or 0.15 when tiled.")},
        {"tile", described(boolean(), "Repeat it over the anchor in staggered rows at -30 "
                                      "degrees. Default false.")},
        {"color", described(typed("string"),
                            "auto (white or near black for contrast; a logo's dark variant over "
                            "dark areas, default), theme (the markup theme's text color) or a "
                            "color.")},
    });
}

JSONValue subjectDefinition() {
    using D = DocumentSchema;
    return D::object(
        {{"mask", D::ref("assetReference",
                         "The mask: an 8-bit gray PNG the size of the original image, 255 keeps a "
                         "pixel and 0 removes it. Absent for transparent.")},
         {"method", D::enumeration({"subject", "color", "transparent"},
                                   StringCatalogue::text(strings::subjectMethodDescription))},
         {"instances", described(arrayOf(typed("integer", {{"minimum", 1}})),
                                 "The Vision objects kept (1-based).")},
         {"found", described(typed("integer", {{"minimum", 0}}), "How many objects Vision found.")},
         {"tolerance", described(typed("number", {{"minimum", 0}, {"maximum", 0.5}}),
                                 "The flat-color tolerance: how far each color channel may be "
                                 "from the background color, 0 to 0.5 of the full range. Default "
                                 "0.03.")},
         {"color", D::ref("color", "The flat background color that was removed.")},
         {"edge", D::enumeration({"soft", "sharp"},
                                 "soft (the mask as computed) or sharp (thresholded at 50% with "
                                 "about a pixel of anti-aliasing). Default soft for subject, sharp "
                                 "for color.")}},
        {"method"});
}

JSONValue subjectRequestDefinition() {
    using D = DocumentSchema;
    const JSONValue request = D::object({
        {"method", D::enumeration({"auto", "subject", "color"}, "Default auto.")},
        {"edge", D::enumeration({"soft", "sharp"},
                                "Default soft for Vision's subject, sharp for a flat color.")},
        {"tolerance",
         described(typed("number", {{"minimum", 0}, {"maximum", 50}}),
                   "Flat-color tolerance: how far each color channel may be from the background "
                   "color, 0 to 0.5 (or a percentage up to 50). Default 0.03. Raise it for a "
                   "noisy background; lower it when a part of a similar color touching the "
                   "background was removed too.")},
        {"trim", described(boolean(), "Crop to the subject plus a 2% margin. Default true.")},
    });
    return described(anyOf({boolean(), nullType(),
                            D::enumeration({"auto", "subject", "color", "none"}), request}),
                     StringCatalogue::text(strings::removeBackgroundDescription));
}

JSONValue edgeSidesDefinition() {
    std::vector<std::string> sides(EdgeSides::names.begin(), EdgeSides::names.end());
    return described(
        anyOf({constant("all"), arrayOf(DocumentSchema::enumeration(sides), {{"minItems", 1}})}),
        "\"all\" or a list of sides.");
}

JSONValue edgeEffectDefinition() {
    using D = DocumentSchema;
    return described(
        oneOf({D::object({{"type", constant("torn")},
                          {"sides", D::ref("edgeSides", "Default [\"bottom\"].")},
                          {"jaggedness", described(typed("number", {{"exclusiveMinimum", 0}}),
                                                   "Tooth depth in pixels. Default 12.")}},
                         {"type"}),
               D::object({{"type", constant("fade")},
                          {"sides", D::ref("edgeSides", "Default all.")},
                          {"width", described(typed("number", {{"exclusiveMinimum", 0}}),
                                              "Fade distance in pixels. Default 48.")}},
                         {"type"})}),
        "Torn or faded image edges, drawn on export.");
}

JSONValue beautifyDefinition() {
    using D = DocumentSchema;
    const JSONValue request = D::object({
        {"wallpaper", D::enumeration(wallpaperIDs(), "A built-in wallpaper. Default night-shift.")},
        {"color", D::ref("color", "A solid background.")},
        {"gradient",
         described(arrayOf(D::ref("color"), {{"minItems", 2}}), "A 135 degree gradient.")},
        {"image", D::ref("assetReference", "An image in the package, scaled to fill.")},
        {"background", anyOf({none(), D::ref("background")})},
        {"padding", described(anyOf({typed("number", {{"minimum", 0}}), constant("auto")}),
                              "Pixels around the image. Default auto: 6% of the long side, 24 to "
                              "96 points.")},
        {"cornerRadius",
         described(typed("number", {{"minimum", 0}}), "Pixels. Default 12 points.")},
        {"shadow",
         described(anyOf({boolean(), typed("number", {{"minimum", 0}}), D::ref("shadow")}),
                   "true (default) for the soft shadow, a blur radius in pixels, or a "
                   "shadow object.")},
        {"size", described(anyOf({typed("string"), D::ref("canvasSize")}),
                           "A named size (" + DocumentSchema::sizeNames() +
                               "), \"W:H\", \"WxH\" or a canvasSize. Default free.")},
        {"upscale", described(boolean(), "Let a pixel size scale a smaller image up. Default "
                                         "false.")},
        {"trim", described(boolean(), "Trim fully transparent edges (a window's shadow) first. "
                                      "Default true.")},
        {"mark", described(anyOf({boolean(), D::enumeration(markCorners)}),
                           "The small Made with Kivvo Studio mark in a background corner. Default "
                           "false.")},
        {"balance", described(boolean(), "Trim blank margins (a loose region capture's) so the "
                                         "content sits centered with even margins. Default false "
                                         "(a saved look's own setting with look).")},
        {"match", described(boolean(), "A soft two-color gradient from the screenshot's own edge "
                                       "colors, instead of a wallpaper or color. Also background "
                                       "\"match\".")},
        {"look", described(typed("string"), "One of the user's saved looks by name "
                                            "(beautify_looks_list); the other fields change it. "
                                            "Needs the app.")},
        {"inset", described(anyOf({typed("number", {{"minimum", 0}}), D::ref("inset")}),
                            "A band of the screenshot's edge color around it, in pixels (or "
                            "{width, color}). Writes schema 4.")},
        {"grain", described(typed("number", {{"minimum", 0}, {"maximum", 20}}),
                            "Film grain over the background, 0 to 0.2 (or a percentage up to "
                            "20). Writes schema 4.")},
        {"watermark", described(anyOf({boolean(), D::ref("watermark")}),
                                "The user's own watermark: false leaves out the one the user's "
                                "look adds (use it for images only the user will see), true uses "
                                "the brand watermark from Settings › Branding, an object sets "
                                "one. Writes schema 5.")},
        {"subject", D::ref("subjectRequest", "Lift the subject before framing (Remove "
                                             "Background); false leaves out the lift a saved look "
                                             "does.")},
    });
    return described(anyOf({boolean(), typed("string"), request}),
                     "One-click beautify: true for the standard look (Night Shift wallpaper, "
                     "automatic padding, 12 pt corners, soft shadow), false for nothing, a "
                     "wallpaper id or color for the standard look on it, or an object. Lengths "
                     "are pixels of the image you were given, like canvas.padding. Applied after "
                     "crop and before canvas, so canvas fields win.");
}

} // namespace

std::string DocumentSchema::sizeNames() {
    std::vector<std::string> names;
    for (const auto preset : CanvasSize::Preset::allCases) names.emplace_back(preset.rawValue());
    for (const auto& entry : CanvasSizeCatalog::all())
        if (std::find(names.begin(), names.end(), entry.id) == names.end())
            names.push_back(entry.id);
    return joined(names);
}

JSONValue::Object DocumentSchema::canvasProperties(bool patch) {
    // Each nullable frame part: null, then (in the patch form) its clearing value and shorthands,
    // then the part itself.
    const auto nullable = [&](Array patchOnly, JSONValue part) {
        Array alternatives{nullType()};
        if (patch)
            for (auto& alternative : patchOnly) alternatives.push_back(std::move(alternative));
        alternatives.push_back(std::move(part));
        return anyOf(std::move(alternatives));
    };
    const JSONValue grain =
        patch ? anyOf({nullType(), boolean(), none(),
                       typed("number", {{"minimum", 0}, {"maximum", 20}})})
              : anyOf({nullType(), typed("number", {{"minimum", 0}, {"maximum", 0.2}})});
    return {
        {"width", described(typed("integer", {{"minimum", 1}}), "Image width in pixels.")},
        {"height", described(typed("integer", {{"minimum", 1}}), "Image height in pixels.")},
        {"scale",
         described(typed("number", {{"exclusiveMinimum", 0}}), "Pixels per point. Default 1.")},
        {"background", nullable({none()}, ref("background"))},
        {"padding",
         described(typed("number", {{"minimum", 0}}), "Pixels around the image. Default 0.")},
        {"cornerRadius",
         described(typed("number", {{"minimum", 0}}), "Image corner radius in pixels. Default 0.")},
        {"shadow", ref("shadow")},
        {"cutouts",
         described(arrayOf(ref("cutout")),
                   std::string("Strips removed from the image (original pixels), gap closed. Item "
                               "coordinates and crop are in the image after the cutouts") +
                       (patch ? "; in annotate input the list replaces the target's, and the "
                                "spec's items are placed before the cut and move with it"
                              : "") +
                       ".")},
        {"border", nullable({none()}, ref("border"))},
        {"edgeEffect", nullable({none()}, ref("edgeEffect"))},
        {"size", nullable({none(), typed("string")}, ref("canvasSize"))},
        {"mark", nullable({boolean(), typed("string")}, ref("mark"))},
        {"inset",
         described(nullable({boolean(), none(), typed("number", {{"minimum", 0}})}, ref("inset")),
                   "A band of color around the image, in the padding. Writes schema 4.")},
        {"grain", described(grain, "Film grain over the background, 0 to 0.2 Writes schema 4.")},
        {"watermark", described(nullable({boolean(), none()}, ref("watermark")),
                                "The user's own logo or text over the screenshot, drawn under the "
                                "items. Writes schema 5.")},
        {"subject",
         described(nullable({boolean(), none()}, ref("subject")),
                   std::string("A lifted subject (Remove Background): the original is masked "
                               "before cutouts and crop; corner radius, edge effects, border and "
                               "inset are skipped. ") +
                       (patch ? "To lift one, use the top-level subject instead; here null, false "
                                "or \"none\" restores the background. "
                              : "") +
                       "Writes schema 5.")},
    };
}

JSONValue::Object DocumentSchema::frameDefinitions() {
    return {
        {"canvas", object(canvasProperties(false), {"width", "height"})},
        {"background", backgroundDefinition()},
        {"canvasSize", canvasSizeDefinition()},
        {"mark", object({{"corner", enumeration(markCorners, "Default bottomRight.")}})},
        {"watermark", watermarkDefinition()},
        {"subject", subjectDefinition()},
        {"subjectRequest", subjectRequestDefinition()},
        {"inset", object({{"width", described(typed("number", {{"minimum", 0}, {"maximum", 4096}}),
                                              "Band width in pixels.")},
                          {"color", ref("color", "Default white; Beautify uses the screenshot's "
                                                 "edge color.")}},
                         {"width"})},
        {"cutout",
         object({{"axis", enumeration({"horizontal", "vertical"},
                                      "horizontal removes rows from..to (a horizontal strip; what "
                                      "is below moves up); vertical removes columns (what is "
                                      "right moves left).")},
                 {"from", described(typed("number"), "Strip start in original image pixels "
                                                     "(rounded to whole pixels).")},
                 {"to", described(typed("number"), "Strip end in original image pixels "
                                                   "(exclusive).")},
                 {"edge", enumeration({"straight", "sawtooth", "wave"},
                                      "How the seam is drawn. Default straight.")}},
                {"axis", "from", "to"})},
        {"border", object({{"width", described(typed("number", {{"minimum", 0}}),
                                               "Pixels, drawn just inside the image edge.")},
                           {"color", ref("color", "Default #1C1C1EFF.")}},
                          {"width"})},
        {"edgeSides", edgeSidesDefinition()},
        {"edgeEffect", edgeEffectDefinition()},
        {"beautify", beautifyDefinition()},
    };
}

} // namespace vorn
