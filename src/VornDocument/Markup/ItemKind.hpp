#pragma once

#include "VornDocument/Coding/UnknownKeys.hpp"
#include "VornDocument/Markup/ItemArrow.hpp"
#include "VornDocument/Markup/ItemBlur.hpp"
#include "VornDocument/Markup/ItemCallout.hpp"
#include "VornDocument/Markup/ItemEllipse.hpp"
#include "VornDocument/Markup/ItemFill.hpp"
#include "VornDocument/Markup/ItemHighlighter.hpp"
#include "VornDocument/Markup/ItemImage.hpp"
#include "VornDocument/Markup/ItemKindName.hpp"
#include "VornDocument/Markup/ItemLine.hpp"
#include "VornDocument/Markup/ItemMagnifier.hpp"
#include "VornDocument/Markup/ItemPen.hpp"
#include "VornDocument/Markup/ItemPixelate.hpp"
#include "VornDocument/Markup/ItemPolygon.hpp"
#include "VornDocument/Markup/ItemRectangle.hpp"
#include "VornDocument/Markup/ItemRedact.hpp"
#include "VornDocument/Markup/ItemSpotlight.hpp"
#include "VornDocument/Markup/ItemStamp.hpp"
#include "VornDocument/Markup/ItemStar.hpp"
#include "VornDocument/Markup/ItemStep.hpp"
#include "VornDocument/Markup/ItemText.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <variant>

namespace vorn {

class JSONReader;

// What a markup item is, with its payload: one of the 19 kinds, in the order of ItemKindName.
// It has no JSON form of its own: the item writes the payload's keys into its own object beside
// "type", and reads them back from there. A plain value compared and hashed by case and
// payload.
class ItemKind {
public:
    // The alternatives stand in the order of ItemKindName::Case, so the index is the name.
    using Payload = std::variant<ItemArrow, ItemLine, ItemRectangle, ItemEllipse, ItemText,
                                 ItemCallout, ItemStep, ItemHighlighter, ItemPen, ItemBlur,
                                 ItemPixelate, ItemRedact, ItemSpotlight, ItemMagnifier, ItemImage,
                                 ItemStamp, ItemStar, ItemPolygon, ItemFill>;

    template <class P>
    requires(!std::is_same_v<std::decay_t<P>, ItemKind> && std::is_constructible_v<Payload, P&&>)
        ItemKind(P&& payload)
        : m_payload(std::forward<P>(payload)) {} // NOLINT: implicit by design

    // The kind's JSON type name.
    ItemKindName name() const { return static_cast<ItemKindName::Case>(m_payload.index()); }

    const Payload& payload() const { return m_payload; }
    Payload& payload() { return m_payload; }
    // The payload when it is of that type, else null.
    template <class P>
    const P* as() const {
        return std::get_if<P>(&m_payload);
    }
    template <class P>
    P* as() {
        return std::get_if<P>(&m_payload);
    }

    // True for a rectangle highlighter, blur, pixelate, redaction or spotlight whose textOnly
    // is set; false for every other kind and for a freehand highlighter.
    bool isTextOnly() const;
    // A copy with textOnly set for the kinds that take it (a freehand highlighter does not);
    // any other kind comes back unchanged.
    ItemKind settingTextOnly(bool textOnly) const;

    bool operator==(const ItemKind&) const = default;

    // Alias type names that lenient input may use, keyed by their lower-case text ("box" for a
    // rectangle, "flood-fill" for a fill). No alias equals a raw type name.
    static const std::map<std::string, ItemKindName, std::less<>>& nameAliases();
    // The payload keys an item of the kind allows: the payload type's own fieldNames().
    static const FieldNames& fieldNames(ItemKindName name);
    // The first document schema version that has the kind: 2 for stamp, star, polygon and
    // fill, 1 for the others.
    static int introducedInSchema(ItemKindName name);

    // The payload keys only, to go into the item object.
    nlohmann::ordered_json toJSON() const;
    // Reads the payload of the named kind from the item object.
    static ItemKind fromJSON(const JSONReader& in, ItemKindName name);

private:
    Payload m_payload;
};

} // namespace vorn

template <>
struct std::hash<vorn::ItemKind> {
    std::size_t operator()(const vorn::ItemKind& kind) const noexcept;
};
