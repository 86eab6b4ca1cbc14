#include "VornDocument/Theme/MarkupThemeFormat.hpp"

#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/Text/StringKeys.hpp"
#include "VornCore/VornError.hpp"
#include "VornDocument/Theme/MarkupThemeFile.hpp"
#include "VornDocument/Theme/ThemeText.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vorn::MarkupThemeFormat {
namespace {

using Case = Kind::Case;

std::vector<std::string> splitPath(std::string_view path) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= path.size()) {
        const auto dot = std::min(path.find('.', start), path.size());
        if (dot > start) pieces.emplace_back(path.substr(start, dot - start));
        start = dot + 1;
    }
    return pieces;
}

std::string joined(const std::vector<std::string>& pieces, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) out += separator;
        out += pieces[i];
    }
    return out;
}

bool isOpaqueHexColor(const std::string& text) {
    return ThemeText::characterCount(text) == 9 && text.starts_with('#') && text.ends_with("FF") &&
           RGBAColor::fromHex(text).has_value();
}

} // namespace

std::string Field::key() const {
    const auto pieces = splitPath(path);
    return pieces.empty() ? path : pieces.back();
}

std::string Field::parent() const {
    auto pieces = splitPath(path);
    if (!pieces.empty()) pieces.pop_back();
    return joined(pieces, ".");
}

const std::vector<std::string>& weights() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto weight : allFontWeights) out.emplace_back(rawValue(weight));
        return out;
    }();
    return names;
}

const std::vector<std::string>& caps() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto cap : Stroke::allLineCaps) out.emplace_back(rawValue(cap));
        return out;
    }();
    return names;
}

const std::vector<std::string>& kinds() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto kind : MarkupTheme::Source::allKinds) out.emplace_back(rawValue(kind));
        return out;
    }();
    return names;
}

const std::string& starterHelp() {
    static const std::string text =
        "A Kivvo Studio markup theme. Change any value, save, then use Import… in Settings › "
        "Branding. Every field is explained in Settings › Branding › File Format… and in the "
        "user guide's \"Theme file format\" section. Colors are #RRGGBB or #RRGGBBAA; null lets "
        "Kivvo pick.";
    return text;
}

const std::vector<Field>& fields() {
    static const std::vector<Field> table{
        {"$help", Kind::plain(Case::note), false, "",
         "A note for people reading the file. Kivvo skips it."},
        {"format", Kind::plain(Case::format), false, "`\"kivvo.markup-theme/1\"`",
         "Says this is a Kivvo Studio markup theme, and which version of the format it uses."},
        {"name", Kind::plain(Case::name), true, "",
         "The theme's name in the Theme menu and Settings › Branding."},
        {"id", Kind::plain(Case::id), false, "a new one",
         "The theme's id. Import always gives the theme a new one, so you can leave it out or "
         "keep the starter's."},
        {"colors", Kind::plain(Case::object), true, "", "The theme's colors by role (below)."},
        {"colors.accent", Kind::color(false), true, "",
         "The brand color: arrows, lines, boxes, ellipses, stars, the pen, the magnifier ring and "
         "the stamp tint. Callouts and step badges use it too unless `calloutFill` and "
         "`stepFill` say otherwise."},
        {"colors.secondary", Kind::color(true), false,
         "the first palette color that isn't the accent, else the accent",
         "The second brand color: strokes in the theme's Soft look."},
        {"colors.highlight", Kind::color(true), false,
         "the palette's most yellow color at 45% opacity, else the accent at 40%",
         "The highlighter and the fill tool. Its alpha is the highlighter's opacity, so "
         "`#FFCC0073` is yellow at 45%."},
        {"colors.text", Kind::color(true), false, "near-black `#1C1C1E`",
         "Text labels, and strokes in the theme's Ink look."},
        {"colors.textBackground", Kind::color(true), false, "`null`: no pill",
         "The pill behind text labels. `null` draws the text without one."},
        {"colors.calloutFill", Kind::color(true), false, "the accent",
         "The fill of callout bubbles."},
        {"colors.calloutText", Kind::color(true), false,
         "black or white, whichever reads better on the callout fill", "The text inside callouts."},
        {"colors.stepFill", Kind::color(true), false, "the accent", "The numbered step badges."},
        {"colors.stepText", Kind::color(true), false,
         "black or white, whichever reads better on the step fill", "The numbers on step badges."},
        {"colors.redact", Kind::color(true), false, "near-black `#1C1C1E`",
         "Solid redaction boxes."},
        {"colors.spotlightRing", Kind::color(true), false, "white `#FFFFFF`",
         "The ring around a spotlight."},
        {"colors.palette", Kind::colorList(12), false, "`[]`: the editor's usual swatches",
         "The swatches the editor offers while the theme is on, in order."},
        {"fonts", Kind::plain(Case::object), false,
         StringCatalogue::text(strings::themeFontsDefault),
         StringCatalogue::text(strings::themeFontsDescription)},
        {"fonts.label", Kind::plain(Case::object), false,
         StringCatalogue::text(strings::themeLabelFontDefault), "Text labels and step numbers."},
        {"fonts.label.family", Kind::plain(Case::fontFamily), true, "",
         "The font family, as your font manager names it (\"Avenir Next\")."},
        {"fonts.label.weight", Kind::choice(weights()), true, "", "The weight."},
        {"fonts.body", Kind::plain(Case::object), false,
         StringCatalogue::text(strings::themeBodyFontDefault), "Callout text."},
        {"fonts.body.family", Kind::plain(Case::fontFamily), true, "", "The font family."},
        {"fonts.body.weight", Kind::choice(weights()), true, "", "The weight."},
        {"fonts.fallback", Kind::plain(Case::fontFamily), false,
         StringCatalogue::text(strings::themeFallbackFontDefault),
         "The family used when `label` or `body` isn't installed."},
        {"stroke", Kind::plain(Case::object), false, "4 points, round ends",
         "The line style of arrows, lines and shapes."},
        {"stroke.width", Kind::number(1, 40), false, "`4`",
         "Line width in points (twice as many pixels on a high-density 2× capture)."},
        {"stroke.cap", Kind::choice(caps()), false, "`\"round\"`", "The ends of lines and arrows."},
        {"shadow", Kind::plain(Case::boolean), false, "`false`",
         "A soft drop shadow under strokes, shapes and badges."},
        {"cornerRadius", Kind::number(0, 64), false, "`0`",
         "The corner radius of boxes, in points."},
        {"source", Kind::plain(Case::object), false, "`{\"kind\": \"import\"}`",
         "Where the theme came from. Import keeps `url`, `createdAt` and `client`, and sets "
         "`kind` to `import`."},
        {"source.kind", Kind::choice(kinds()), true, "",
         "`user`, `agent` (made by an AI app), `import` or `built-in`."},
        {"source.url", Kind::text(2048), false, "",
         "The site an AI app read the colors from. Kivvo never opens it."},
        {"source.createdAt", Kind::plain(Case::date), false, "", "When the theme was made."},
        {"source.client", Kind::text(200), false, "",
         "The AI app that made it, by name (\"Claude Code\")."},
        {"source.clientKey", Kind::text(200), false, "",
         "Which AI app may delete the theme without asking. Import replaces it."},
    };
    return table;
}

std::vector<Field> children(std::string_view path) {
    std::vector<Field> out;
    for (const auto& field : fields())
        if (field.parent() == path) out.push_back(field);
    return out;
}

std::string values(const Kind& kind) {
    switch (kind.kind) {
    case Case::object:
        return "an object";
    case Case::format:
        return "`\"kivvo.markup-theme/1\"`";
    case Case::id:
        return "lowercase letters, digits and dashes";
    case Case::name:
        return "text, 1 to 80 characters";
    case Case::text:
        return fmt::format("text, up to {} characters", kind.count);
    case Case::fontFamily:
        return "a font family name";
    case Case::color:
        return kind.nullable ? "a color, or `null` for automatic" : "a color";
    case Case::colorList:
        return fmt::format("a list of up to {} colors", kind.count);
    case Case::choice: {
        std::vector<std::string> quoted;
        for (const auto& option : kind.options) quoted.push_back("`\"" + option + "\"`");
        return joined(quoted, ", ");
    }
    case Case::number:
        return fmt::format("a number from {} to {}", number(kind.lower), number(kind.upper));
    case Case::boolean:
        return "`true` or `false`";
    case Case::date:
        return "an ISO 8601 date, such as `\"2026-11-25T14:00:00Z\"`";
    case Case::note:
        return "any text";
    }
    return {};
}

std::string number(double value) {
    // 2^63 is the first double past the signed 64-bit range.
    constexpr double limit = 9223372036854775808.0;
    if (std::isfinite(value) && value == std::round(value) && value >= -limit && value < limit)
        return fmt::format("{}", static_cast<long long>(value));
    return fmt::format("{}", value); // shortest text that reads back to the same double
}

std::string scalar(const nlohmann::ordered_json& value) {
    if (value.is_null()) return "null";
    if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
    if (value.is_number_float()) return number(value.get<double>());
    try {
        return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    } catch (const nlohmann::ordered_json::exception&) {
        return {};
    }
}

void write(const nlohmann::ordered_json& value, std::string_view path, const std::string& indent,
           std::string& out) {
    const std::string inner = indent + "  ";
    const auto childPath = [&](const std::string& key) {
        return path.empty() ? key : std::string(path) + "." + key;
    };
    if (value.is_object()) {
        if (value.empty()) {
            out += "{}";
            return;
        }
        std::vector<std::string> keys;
        for (const auto& field : children(path))
            if (value.contains(field.key())) keys.push_back(field.key());
        std::vector<std::string> others;
        for (const auto& [key, member] : value.items())
            if (std::find(keys.begin(), keys.end(), key) == keys.end()) others.push_back(key);
        std::stable_sort(others.begin(), others.end(), ThemeText::precedes);
        keys.insert(keys.end(), others.begin(), others.end());
        out += "{\n";
        for (std::size_t i = 0; i < keys.size(); ++i) {
            out += inner + scalar(nlohmann::ordered_json(keys[i])) + ": ";
            write(value.at(keys[i]), childPath(keys[i]), inner, out);
            out += i + 1 < keys.size() ? ",\n" : "\n";
        }
        out += indent + "}";
    } else if (value.is_array()) {
        if (value.empty()) {
            out += "[]";
            return;
        }
        out += "[\n";
        for (std::size_t i = 0; i < value.size(); ++i) {
            out += inner;
            write(value[i], path, inner, out);
            out += i + 1 < value.size() ? ",\n" : "\n";
        }
        out += indent + "]";
    } else if (value.is_string() && isOpaqueHexColor(value.get<std::string>())) {
        const auto& text = value.get_ref<const std::string&>();
        out += scalar(nlohmann::ordered_json(text.substr(0, text.size() - 2)));
    } else {
        out += scalar(value);
    }
}

MarkupTheme starter() {
    MarkupTheme theme = MarkupTheme::classic();
    theme.id = "my-theme";
    theme.name = "My Theme";
    theme.source = MarkupTheme::Source{MarkupTheme::Source::Kind::user};
    return theme;
}

std::string starterFileData() {
    const auto bytes = MarkupThemeFile::encode(starter());
    auto object = parseJSONText(bytes);
    if (!object.is_object()) throw VornError::internalError("Could not write the starter theme");
    object[std::string(helpKey)] = starterHelp();
    std::string out;
    write(object, "", "", out);
    out += "\n";
    return out;
}

const std::string& guideMarkdown() {
    static const std::string guide = [] {
        std::vector<std::string> lines{
            "A `.kivvotheme` file is plain JSON text, so any text editor can make or change one. "
            "The easiest start is **Save Starter Theme File…** in Settings › Branding (or the "
            "editor's Theme menu): it saves Classic, the stock theme, as \"My Theme\" with every "
            "field filled in. Change what you like, save, and choose **Import…**. Importing in "
            "the app adds a new theme and leaves your other themes as they are.",
            "",
            "**Colors** are hex: `#RRGGBB` (`#E4572E`), or `#RRGGBBAA` with an alpha byte for "
            "transparency (`#FFCC0073`). The short `#RGB` and `#RGBA` forms work too. Color names "
            "such as `\"red\"` don't. A role set to `null` is automatic: Kivvo derives it as the "
            "list says.",
            "",
            "**Fields.** Only `name` and `colors.accent` are required; anything left out gets the "
            "default. Keys Kivvo doesn't know are skipped (Settings › Branding lists them before "
            "you import), so a file from a newer version still imports.",
            "",
        };
        for (const auto& field : fields()) {
            auto line = fmt::format("- `{}` ({}, {}): {}", field.path,
                                    field.required ? "required" : "optional", values(field.kind),
                                    field.meaning);
            if (!field.defaultValue.empty()) line += " Default: " + field.defaultValue + ".";
            lines.push_back(std::move(line));
        }
        const std::string_view tail[] = {
            "",
            "A plain JSON list of colors also imports: `[\"#E4572E\", \"#1B998B\", \"#FFD23F\"]` "
            "makes a theme named after the file, with the first color as the accent and the list "
            "as the palette.",
            "",
            "**Readable text.** Import checks the three places where theme text sits on a theme "
            "color: callout text on the callout fill and text labels on their pill need 4.5:1 "
            "contrast (WCAG AA), and step numbers on the step fill need 3:1 (they're large and "
            "bold). Automatic text (`null`) is black or white, whichever passes. A text color you "
            "set that falls short is darkened or lightened just enough to pass, keeping its hue, "
            "and Kivvo tells you every color it changed. Other colors import as they are; the "
            "theme editor's badges show how the accent reads on light and dark screenshots.",
            "",
            "**When a file doesn't import**, Kivvo lists every problem with the field it's in, for "
            "example `colors.calloutText: \"blu\" isn't a color; use #RRGGBB or #RRGGBBAA` or "
            "`missing \"name\"`. It also tells you when a file isn't a theme file at all, isn't "
            "valid JSON (with the line), is over 64 KB, or was made with a newer format that has "
            "fields this version can't read. AI apps get the same message from "
            "`markup_theme_import`.",
        };
        lines.insert(lines.end(), std::begin(tail), std::end(tail));
        return joined(lines, "\n");
    }();
    return guide;
}

} // namespace vorn::MarkupThemeFormat
