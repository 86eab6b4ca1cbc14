#pragma once

#include "VornCore/JSON/JSONValue.hpp"
#include "VornDocument/Theme/MarkupTheme.hpp"
#include "VornDocument/Theme/MarkupThemeContrastCheck.hpp"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// The loose description of a theme that agents, the command line, colour-list files and the
// theme editor hand the builder. It has no JSON form of its own.
struct MarkupThemeDraft {
    std::optional<std::string> name{};
    std::map<std::string, JSONValue> colors{}; // roles under any accepted name; text or null
    std::optional<std::vector<std::string>> palette{};
    std::optional<JSONValue> fonts{};  // a family name, or {label, body, fallback}
    std::optional<JSONValue> stroke{}; // a width, or {width, cap}
    std::optional<bool> shadow{};
    std::optional<double> cornerRadius{};
    std::optional<std::string> sourceURL{}; // read by update only
    bool fixContrast = true;

    bool operator==(const MarkupThemeDraft&) const = default;
};

// A built theme with what the builder did to it and found about it.
struct MarkupThemeBuild {
    MarkupTheme theme;
    std::vector<MarkupThemeAdjustment> adjustments;
    std::vector<MarkupThemeContrastCheck> contrast;
    std::vector<std::string> notes; // how the draft was read, in plain sentences

    bool operator==(const MarkupThemeBuild&) const = default;
};

// Turns drafts into complete themes, with range checks, notes on how lenient input was read,
// contrast checks and optional fixes. Pure functions; failures are invalid_argument VornErrors
// at the first fault, leaving every input as it was.
namespace MarkupThemeBuilder {

// A text pair: the text colour of a role on the colour of the role under it.
struct TextPair {
    MarkupTheme::Colors::Role role;
    RGBAColor fg;
    MarkupTheme::Colors::Role against;
    RGBAColor bg;
    double target;

    bool operator==(const TextPair&) const = default;
};

// A light and a dark screenshot, for how the accent and plain text read on captures.
inline constexpr RGBAColor lightGround{255, 255, 255, 255};
inline constexpr RGBAColor darkGround{30, 30, 30, 255};

// Normalised role names (lower case, no "-", "_" or spaces) and the roles they mean.
const std::map<std::string, MarkupTheme::Colors::Role, std::less<>>& roleAliases();
// Names of page, background and border colours, which a theme has no use for.
const std::set<std::string, std::less<>>& ignoredRoles();

MarkupThemeBuild create(const MarkupThemeDraft& draft, const std::string& id,
                        const MarkupTheme::Source& source);
// The theme with what the draft gives; id and everything left out stay.
MarkupThemeBuild update(const MarkupTheme& theme, const MarkupThemeDraft& draft);
// Fixes the text colours when asked, then measures. Never fails; `given` is not consulted.
MarkupThemeBuild finish(const MarkupTheme& theme, bool fixContrast,
                        const std::set<MarkupTheme::Colors::Role>& given,
                        std::vector<std::string> notes);

std::optional<MarkupTheme::Colors::Role> role(std::string_view name);
std::optional<RGBAColor> color(std::string_view text);
// The first comma-separated piece, trimmed of spaces, quotes, tabs and line feeds; fails with
// "fonts.<field>: '<text>' is not a font family name".
std::string cleanFamily(std::string_view text, std::string_view field);

std::string roleKey(std::string_view name);
std::map<MarkupTheme::Colors::Role, std::optional<RGBAColor>>
rolePatch(const std::map<std::string, JSONValue>& colors, std::vector<std::string>& notes);
std::vector<RGBAColor> parsePalette(const std::optional<std::vector<std::string>>& palette);
std::vector<RGBAColor> defaultPalette(const MarkupTheme::Colors& colors);
MarkupTheme::Fonts parseFonts(const JSONValue& fonts, const MarkupTheme::Fonts& base);
void applyStyle(const MarkupThemeDraft& draft, MarkupTheme& theme);

// Contrast: the two or three text pairs of the resolved colours, the five to seven checks of
// a theme, and the fix of the text colours whose pairs fail.
std::vector<TextPair> textPairs(const MarkupTheme::ResolvedColors& colors);
std::vector<MarkupThemeContrastCheck> checks(const MarkupTheme& theme);
std::vector<MarkupThemeAdjustment> fix(MarkupTheme& theme);

} // namespace MarkupThemeBuilder

} // namespace vorn
