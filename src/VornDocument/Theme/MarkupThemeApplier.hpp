#pragma once

#include "VornDocument/Document/Document.hpp"
#include "VornDocument/Markup/Item.hpp"
#include "VornDocument/Markup/StyleLibrary.hpp"
#include "VornDocument/Theme/ResolvedMarkupTheme.hpp"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class JSONReader;

// Restyles a document's items with a resolved theme ("baking": the theme's style written into
// the item's own style fields). Scope matching keeps items the user coloured by hand and lets
// an item that wears a known theme's look keep that look; scope all restyles every item that
// takes colours. Pure functions over values; nothing fails.
namespace MarkupThemeApplier {

enum class Scope : std::uint8_t { matching, all, none };
inline constexpr std::array<Scope, 3> allScopes{Scope::matching, Scope::all, Scope::none};
std::string_view rawValue(Scope scope);
std::optional<Scope> scopeFromRawValue(std::string_view raw);

struct Report {
    std::vector<std::string> themed;     // restyled, in document order
    std::vector<std::string> keptCustom; // left alone for their own colours (scope matching)

    bool operator==(const Report&) const = default;

    nlohmann::ordered_json toJSON() const;
    static Report fromJSON(const JSONReader& in);
};

// Restyles the document's items in place; `only`, when given, limits the items looked at
// (an empty set looks at none). Blur, pixelate and image items are never touched or reported.
Report apply(const ResolvedMarkupTheme& resolved, Document& document, Scope scope,
             const StyleLibrary& styles,
             const std::optional<std::set<std::string, std::less<>>>& only = std::nullopt);

// The item restyled in the look (the resolved theme's when none is given). Geometry, flags and
// every kind field but a redaction's colour and a rectangle's corner radius stay.
Item baked(const Item& item, const ResolvedMarkupTheme& resolved,
           std::optional<MarkupTheme::Variant> variant = std::nullopt);

// False for blur, pixelate and image.
bool colorable(ItemKindName kind);
bool isThemed(const Item& item, const std::vector<MarkupTheme>& known, const StyleLibrary& styles);
// The first look (bold, soft, ink) in which a known theme gives the item its colours.
// Without a match: nothing when requireMatch is set (unless the item wears the plain default
// look or a known preset alone, which gives bold), bold otherwise.
std::optional<MarkupTheme::Variant> matchedVariant(const Item& item,
                                                   const std::vector<MarkupTheme>& known,
                                                   const StyleLibrary& styles, bool requireMatch);
// What matching compares: the item's colour, and for callouts and steps its fill (black when
// none), all opaque; empty when the item's style names a preset the library lacks.
std::vector<RGBAColor> signature(const Item& item, const StyleLibrary& styles);

} // namespace MarkupThemeApplier

} // namespace vorn
