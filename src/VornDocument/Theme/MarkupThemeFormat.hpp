#pragma once

#include "VornDocument/Theme/MarkupTheme.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The theme file format documented as data: one table of every field a theme file may have,
// from which the file checks, the starter file and the Markdown guide are made.
namespace vorn::MarkupThemeFormat {

// What a field's value must be.
struct Kind {
    enum class Case : std::uint8_t {
        object,
        format,
        id,
        name,
        text,
        fontFamily,
        color,
        colorList,
        choice,
        number,
        boolean,
        date,
        note,
    };

    Case kind = Case::note;
    std::size_t count = 0;              // text: the longest length; colorList: the most colours
    bool nullable = false;              // color: null means automatic
    std::vector<std::string> options{}; // choice
    double lower = 0;                   // number: the closed range
    double upper = 0;

    static Kind plain(Case kind) { return {.kind = kind}; }
    static Kind text(std::size_t maxLength) { return {.kind = Case::text, .count = maxLength}; }
    static Kind color(bool nullable) { return {.kind = Case::color, .nullable = nullable}; }
    static Kind colorList(std::size_t max) { return {.kind = Case::colorList, .count = max}; }
    static Kind choice(std::vector<std::string> options) {
        return {.kind = Case::choice, .options = std::move(options)};
    }
    static Kind number(double lower, double upper) {
        return {.kind = Case::number, .lower = lower, .upper = upper};
    }

    bool operator==(const Kind&) const = default;
};

// One row of the table.
struct Field {
    std::string path; // dotted from the top of the file: "colors.accent"
    Kind kind;
    bool required = false;    // must be present when its parent object is
    std::string defaultValue; // what the guide shows; empty for none
    std::string meaning;

    // The last dotted piece, and the path without it ("" at the top).
    std::string key() const;
    std::string parent() const;

    bool operator==(const Field&) const = default;
};

inline constexpr int version = 1;
inline constexpr std::string_view formatPrefix = MarkupTheme::formatPrefix;
inline constexpr std::string_view helpKey = "$help";
const std::vector<std::string>& weights();
const std::vector<std::string>& caps();
const std::vector<std::string>& kinds();
const std::string& starterHelp();

// The 36 rows in the order of the starter file, the guide and the checks.
const std::vector<Field>& fields();
// The rows whose parent is the path, in table order.
std::vector<Field> children(std::string_view path);
// Which values a kind allows, in the guide's words.
std::string values(const Kind& kind);
// Whole values as integers ("4"), others in their shortest round-trip form ("0.5"). Total.
std::string number(double value);
// The value's JSON text, slashes unescaped; empty when it cannot be written.
std::string scalar(const nlohmann::ordered_json& value);
// Appends the value indented, object keys in table order first and the rest sorted, opaque
// "#RRGGBBFF" colours shortened to "#RRGGBB"; no line break after the value.
void write(const nlohmann::ordered_json& value, std::string_view path, const std::string& indent,
           std::string& out);

// The stock theme as "My Theme", made by the user.
MarkupTheme starter();
// The starter theme with a note for people on top, in table order. Throws VornError.
std::string starterFileData();
const std::string& guideMarkdown();

} // namespace vorn::MarkupThemeFormat
