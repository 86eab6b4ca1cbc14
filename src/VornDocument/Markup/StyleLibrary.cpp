#include "VornDocument/Markup/StyleLibrary.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/Text/UnicodeText.hpp"
#include "VornCore/VornError.hpp"
#include "VornDocument/Coding/LenientText.hpp"

#include <fmt/format.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>

namespace vorn {

namespace {

// Full Unicode lower-casing, independent of the user's locale, so a name folds the same way
// on every machine.
Stroke stroke(double width, std::optional<std::vector<double>> dash, Stroke::LineCap cap) {
    return {.width = width, .dash = std::move(dash), .cap = cap};
}

std::map<std::string, Style> builtInPresets() {
    using Cap = Stroke::LineCap;
    return {
        {"default", Style{}},
        {"classic-red", Style{.color = RGBAColor{0xE5, 0x1C, 0x23, 0xFF},
                              .stroke = stroke(5, std::nullopt, Cap::round),
                              .shadow = Shadow{RGBAColor{0, 0, 0, 0x66}, 4, 2, 2},
                              .font = "SF Pro",
                              .size = 24,
                              .weight = FontWeight::bold}},
        {"minimal", Style{.color = RGBAColor{0x1C, 0x1C, 0x1E, 0xFF},
                          .stroke = stroke(2, std::vector<double>{}, Cap::round),
                          .shadow = Shadow::none,
                          .font = "SF Pro",
                          .size = 18,
                          .weight = FontWeight::regular}},
        {"dark", Style{.color = RGBAColor{0xF2, 0xF2, 0xF7, 0xFF},
                       .stroke = stroke(4, std::nullopt, Cap::round),
                       .shadow = Shadow{RGBAColor{0, 0, 0, 0xB3}, 10, 0, 3},
                       .font = "SF Pro",
                       .size = 22,
                       .weight = FontWeight::semibold,
                       .background = RGBAColor{0x3A, 0x3A, 0x3C, 0xF2}}},
        {"blueprint", Style{.color = RGBAColor{0x0A, 0x84, 0xFF, 0xFF},
                            .stroke = stroke(3, std::vector<double>{12, 6}, Cap::butt),
                            .font = "SF Mono",
                            .size = 20,
                            .weight = FontWeight::medium,
                            .background = RGBAColor{0xE8, 0xF2, 0xFF, 0xF0}}},
        {"tutorial", Style{.color = RGBAColor{0xFF, 0x3B, 0x30, 0xFF},
                           .stroke = stroke(6, std::nullopt, Cap::round),
                           .shadow = Shadow{RGBAColor{0, 0, 0, 0x55}, 8, 0, 3},
                           .font = "SF Pro Rounded",
                           .size = 28,
                           .weight = FontWeight::bold}},
        {"bug-report", Style{.color = RGBAColor{0xFF, 0x2D, 0x55, 0xFF},
                             .stroke = stroke(4, std::vector<double>{10, 6}, Cap::round),
                             .font = "SF Mono",
                             .size = 20,
                             .weight = FontWeight::semibold,
                             .background = RGBAColor{0xFF, 0xF3, 0xB0, 0xF0}}},
    };
}

} // namespace

StyleLibrary::StyleLibrary(const std::map<std::string, Style>& presets) {
    for (const auto& [name, style] : presets)
        m_presets.insert_or_assign(rootLowerCased(name), style);
}

const StyleLibrary& StyleLibrary::builtIn() {
    static const StyleLibrary library(builtInPresets());
    return library;
}

const std::map<std::string, std::string, std::less<>>& StyleLibrary::aliases() {
    static const std::map<std::string, std::string, std::less<>> table{
        {"classic", "classic-red"},  {"red", "classic-red"},        {"bug", "bug-report"},
        {"bugreport", "bug-report"}, {"bug-reports", "bug-report"}, {"qa", "bug-report"},
        {"tutorials", "tutorial"},   {"docs", "tutorial"},          {"documentation", "tutorial"},
        {"howto", "tutorial"},       {"how-to", "tutorial"},        {"simple", "minimal"},
        {"clean", "minimal"},        {"subtle", "minimal"},         {"mono", "minimal"},
        {"night", "dark"},           {"dark-mode", "dark"},         {"blue", "blueprint"},
        {"technical", "blueprint"},  {"none", "default"},           {"plain", "default"},
    };
    return table;
}

StyleLibrary StyleLibrary::adding(const std::map<std::string, Style>& presets) const {
    StyleLibrary out = *this;
    for (const auto& [name, style] : presets)
        out.m_presets.insert_or_assign(rootLowerCased(name), style);
    return out;
}

std::vector<std::string> StyleLibrary::names() const {
    std::vector<std::string> out;
    out.reserve(m_presets.size());
    for (const auto& entry : m_presets) out.push_back(entry.first); // a map keeps them sorted
    return out;
}

std::optional<std::string> StyleLibrary::canonicalName(std::string_view name) const {
    const std::string lower = rootLowerCased(name);
    if (m_presets.contains(lower)) return lower;

    std::string normalized(LenientText::trimmed(lower));
    std::replace(normalized.begin(), normalized.end(), '_', '-');
    std::replace(normalized.begin(), normalized.end(), ' ', '-');
    if (m_presets.contains(normalized)) return normalized;

    const auto alias = aliases().find(normalized);
    if (alias != aliases().end() && m_presets.contains(alias->second)) return alias->second;
    return std::nullopt;
}

std::optional<Style> StyleLibrary::preset(std::string_view name) const {
    const auto canonical = canonicalName(name);
    if (!canonical) return std::nullopt;
    return m_presets.find(*canonical)->second;
}

ResolvedStyle StyleLibrary::resolve(const std::optional<Style>& style, ItemKindName kind) const {
    ResolvedStyle out = ResolvedStyle::defaults(kind);
    if (!style) return out;
    if (style->preset) {
        const auto chosen = preset(*style->preset);
        if (!chosen)
            throw VornError::invalidArgument(
                fmt::format("unknown style preset '{}'; known presets: {}", *style->preset,
                            fmt::join(names(), ", ")));
        out = out.applying(*chosen);
    }
    return out.applying(*style);
}

} // namespace vorn

std::size_t
std::hash<vorn::StyleLibrary>::operator()(const vorn::StyleLibrary& library) const noexcept {
    std::size_t seed = library.presets().size();
    for (const auto& [name, style] : library.presets())
        vorn::hashCombine(seed, vorn::hashValues(name, style));
    return seed;
}
