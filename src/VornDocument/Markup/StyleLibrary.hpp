#pragma once

#include "VornDocument/Markup/ItemKindName.hpp"
#include "VornDocument/Markup/ResolvedStyle.hpp"
#include "VornDocument/Markup/Style.hpp"

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// The named style presets an item's style may start from, with the forgiving name lookup that
// lets people and agents write "Classic Red", "classic_red" or "red". A preset is itself a
// Style; its own preset field plays no part (presets do not chain). A library has no JSON
// form: the built-in presets are constants of the program. A plain value.
class StyleLibrary {
public:
    // Keys are lower-cased; of two names differing only in case one survives, unspecified
    // which.
    explicit StyleLibrary(const std::map<std::string, Style>& presets);

    // The seven built-in presets. Built once on first use, safely from any thread.
    static const StyleLibrary& builtIn();
    // Alias to preset name, in the normalised spelling the lookup compares.
    static const std::map<std::string, std::string, std::less<>>& aliases();

    const std::map<std::string, Style, std::less<>>& presets() const { return m_presets; }

    // A new library with these presets added, each replacing one of the same lower-cased name.
    StyleLibrary adding(const std::map<std::string, Style>& presets) const;

    // The preset names in ascending order (never the aliases).
    std::vector<std::string> names() const;

    // The key of the preset a written name means: the name lower-cased; else trimmed with "_"
    // and spaces turned into "-"; else that text as an alias. Nothing when none is known.
    std::optional<std::string> canonicalName(std::string_view name) const;
    // The preset stored under the canonical name, or nothing.
    std::optional<Style> preset(std::string_view name) const;

    // The kind's defaults, then the style's preset, then the style itself. Throws
    // invalid_argument "unknown style preset '<name>'; known presets: <names>" when the style
    // names a preset this library does not know.
    ResolvedStyle resolve(const std::optional<Style>& style, ItemKindName kind) const;

    bool operator==(const StyleLibrary&) const = default;

private:
    std::map<std::string, Style, std::less<>> m_presets;
};

} // namespace vorn

template <>
struct std::hash<vorn::StyleLibrary> {
    std::size_t operator()(const vorn::StyleLibrary& library) const noexcept;
};
