#pragma once

#include "VornDocument/Coding/UnknownKeys.hpp"
#include "VornDocument/Markup/ItemKind.hpp"
#include "VornDocument/Markup/ItemKindName.hpp"
#include "VornDocument/Markup/Style.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace vorn {

class JSONReader;

// One markup item of a document: an envelope shared by all kinds (identifier, name, flags,
// style) around one kind with its payload. In JSON it is one object holding the envelope keys
// "id", "type", "name", "hidden", "locked", "style" beside the payload's own keys. A plain
// value, copied on every edit; identified by `id`, equal when all six fields are.
struct Item {
    using Kind = ItemKind;
    using KindName = ItemKindName;

    // Meant to be non-empty and unique in the document (the document validation reports empty
    // and repeated ones); lenient input may leave it out, which reads as the empty text.
    std::string id;
    std::optional<std::string> name{}; // shown in the layers panel
    bool isHidden = false;             // hidden by the user, still in the document
    bool isLocked = false;             // cannot be selected or moved on the canvas
    std::optional<Style> style{};      // the item's own look
    ItemKind kind;

    Item(std::string identifier, ItemKind itemKind, std::optional<Style> itemStyle = std::nullopt,
         std::optional<std::string> itemName = std::nullopt, bool hidden = false,
         bool locked = false)
        : id(std::move(identifier)), name(std::move(itemName)), isHidden(hidden), isLocked(locked),
          style(std::move(itemStyle)), kind(std::move(itemKind)) {}

    // The six envelope keys.
    static const FieldNames& commonFieldNames();

    // Whether the item's values need document schema version 4: a text-only rectangle
    // highlighter, blur, pixelate, redaction or spotlight, or a secure blur.
    bool usesSchema4Fields() const;

    using PointMap = std::function<PixelPoint(PixelPoint)>;
    using RectMap = std::function<PixelRect(PixelRect)>;
    // A copy whose pixel positions went through `point` and whose pixel rectangles through
    // `rect`, each called once per value in field order. Anchored positions and regions and
    // every length (widths, radii, sizes) are copied unchanged. A turned redaction whose
    // rectangle the map reshapes becomes an upright box over what it covered.
    Item mappingPixelGeometry(const PointMap& point, const RectMap& rect) const;

    bool operator==(const Item&) const = default;

    // One object: "id" always, "type" as the raw kind name, "name" and "style" when present,
    // "hidden" and "locked" only when true, then the payload's keys.
    nlohmann::ordered_json toJSON() const;
    // Stored documents are read strictly: the exact type name, a required "id", unknown keys
    // ignored. Lenient input may use alias and mixed-case type names and leave out "id", and
    // has unknown keys refused in one failure that suggests where they belong. A missing type
    // is reported first, then an unknown type, unknown keys, the envelope and the payload.
    static Item fromJSON(const JSONReader& in);
};

} // namespace vorn

template <>
struct std::hash<vorn::Item> {
    std::size_t operator()(const vorn::Item& item) const noexcept;
};
