#include "VornRender/FontResolver.hpp"

#include "Platform/Text/FontCatalog.hpp"
#include "VornCore/Text/UnicodeText.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace vorn::FontResolver {

namespace {

// The generic names the project's font configuration binds to its bundled families.
std::string genericFamily(SystemDesign design) {
    switch (design) {
    case SystemDesign::standard:
        return "system-ui";
    case SystemDesign::rounded:
        return "ui-rounded";
    case SystemDesign::monospaced:
        return "monospace";
    case SystemDesign::serif:
        return "serif";
    }
    return "system-ui";
}

// Typefaces every Mac has and the design names (the editor's font menu offers them), which
// are seldom installed here. Asked for and not installed, they take the bundled family of the
// same kind rather than a fallback warning. Kept in step with fonts/fonts.conf, which binds
// the same names for text drawn without this resolver.
constexpr std::array<std::pair<std::string_view, SystemDesign>, 5> designStandIns{{
    {"helveticaneue", SystemDesign::standard},
    {"helvetica", SystemDesign::standard},
    {"avenirnext", SystemDesign::standard},
    {"georgia", SystemDesign::serif},
    {"menlo", SystemDesign::monospaced},
}};

std::optional<SystemDesign> standIn(const std::string& key) {
    const auto* found = std::find_if(designStandIns.begin(), designStandIns.end(),
                                     [&](const auto& entry) { return entry.first == key; });
    if (found == designStandIns.end()) return std::nullopt;
    return found->second;
}

platform::FontDescription described(std::string family, double size, FontWeight weight) {
    return {.family = std::move(family), .size = size, .weight = openTypeWeight(weight)};
}

} // namespace

const std::map<std::string, SystemDesign>& systemAliases() {
    // A function-local static: built once, thread-safely, on first use.
    static const std::map<std::string, SystemDesign> aliases{
        {"sfpro", SystemDesign::standard},
        {"sfprotext", SystemDesign::standard},
        {"sfprodisplay", SystemDesign::standard},
        {"sanfrancisco", SystemDesign::standard},
        {"sf", SystemDesign::standard},
        {"system", SystemDesign::standard},
        {"systemui", SystemDesign::standard},
        {"applesystem", SystemDesign::standard},
        {"sansserif", SystemDesign::standard},
        {"default", SystemDesign::standard},
        {"sfprorounded", SystemDesign::rounded},
        {"sfrounded", SystemDesign::rounded},
        {"rounded", SystemDesign::rounded},
        {"systemrounded", SystemDesign::rounded},
        {"uirounded", SystemDesign::rounded},
        {"sfmono", SystemDesign::monospaced},
        {"sfmonospace", SystemDesign::monospaced},
        {"mono", SystemDesign::monospaced},
        {"monospace", SystemDesign::monospaced},
        {"monospaced", SystemDesign::monospaced},
        {"systemmono", SystemDesign::monospaced},
        {"uimonospace", SystemDesign::monospaced},
        {"newyork", SystemDesign::serif},
        {"serif", SystemDesign::serif},
        {"uiserif", SystemDesign::serif},
        {"systemserif", SystemDesign::serif},
    };
    return aliases;
}

std::string normalized(const std::string& family) {
    std::string key = rootLowerCased(family);
    std::erase_if(key, [](char c) { return c == ' ' || c == '-' || c == '_'; });
    return key;
}

ResolvedFont font(const std::string& family, double size, FontWeight weight) {
    if (!(size > 1)) size = 1;
    const std::string key = normalized(family);
    if (key.empty()) return {systemFont(SystemDesign::standard, size, weight)};
    if (const auto alias = systemAliases().find(key); alias != systemAliases().end())
        return {systemFont(alias->second, size, weight)};
    // The text layer picks the family's face nearest to the weight.
    if (platform::FontCatalog::isInstalled(family)) return {described(family, size, weight)};
    // A single face's PostScript name names its family too.
    if (const auto face = platform::FontCatalog::familyOfPostScriptName(family))
        return {described(*face, size, weight)};
    if (const auto design = standIn(key)) return {systemFont(*design, size, weight)};
    return {systemFont(SystemDesign::standard, size, weight), true};
}

platform::FontDescription systemFont(SystemDesign design, double size, FontWeight weight) {
    return described(genericFamily(design), size, weight);
}

int openTypeWeight(FontWeight weight) {
    switch (weight) {
    case FontWeight::ultralight:
        return 100;
    case FontWeight::thin:
        return 200;
    case FontWeight::light:
        return 300;
    case FontWeight::regular:
        return 400;
    case FontWeight::medium:
        return 500;
    case FontWeight::semibold:
        return 600;
    case FontWeight::bold:
        return 700;
    case FontWeight::heavy:
        return 800;
    case FontWeight::black:
        return 900;
    }
    return 400;
}

} // namespace vorn::FontResolver
