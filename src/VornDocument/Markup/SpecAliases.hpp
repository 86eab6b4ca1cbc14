#pragma once

#include "VornDocument/Coding/UnknownKeys.hpp"
#include "VornDocument/Markup/ItemKindName.hpp"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vorn {

// What annotation input from agents and the command line gets wrong about item fields, and
// where those fields belong. Pure functions over constant tables; any thread.
struct SpecAliases {
    using Table = std::map<std::string, std::string, std::less<>>;

    // Other names of the annotation input's top-level members, to the canonical name
    // ("shapes" to "items", "wallpaper" to "beautify").
    static const Table& specSynonyms();
    // Other names of canvas members ("cuts" to "cutouts", "radius" to "cornerRadius").
    static const Table& canvasSynonyms();
    // Other names of an item's "type" member.
    static const Table& itemTypeFieldAliases();
    // Other names of members inside a style object ("colour" to "color").
    static const Table& inStyle();

    // The item fields that hold a region: "rect", "source", "display".
    static const FieldNames& regionFields();

    // The position or region field of a kind that an item-level anchor belongs in: "to" for
    // arrows and lines; "at" for texts, callouts, steps, stamps and fills; "source" for a
    // magnifier; none for pens and images; "rect" for every other kind.
    static std::optional<std::string_view> anchorField(ItemKindName kind);

    // One sentence, without a final full stop, explaining where an unknown member of an item
    // of the kind belongs: words given to a step, an anchor, padding, edge or offset in the
    // wrong place, loose x/y/width/height. Nothing for any other name. Names compare exactly.
    static std::optional<std::string> hint(std::string_view unknownField, ItemKindName kind);
};

} // namespace vorn
