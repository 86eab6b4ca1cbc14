#pragma once

#include "VornDocument/Coding/UnknownKeys.hpp"
#include "VornDocument/Markup/ItemKindName.hpp"
#include "VornDocument/Markup/ItemStampName.hpp"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// What annotation input from agents and the command line gets wrong, and how it is rewritten
// into the canonical spec before the strict readers see it. Pure functions over constant
// tables (built once, on first use, safely from any thread); any thread, several at once.
//
// The rewrite never refuses a spec on its own: it changes only what a rule matches exactly and
// leaves values of an unexpected type for the strict readers to report. Two item rules fail,
// an item-level anchor that clashes with a position the item already gives and a callout
// placed "auto" without an anchored tail, with invalid_argument naming the item's path.
struct SpecAliases {
    using Table = std::map<std::string, std::string, std::less<>>;
    using SynonymLists = std::map<std::string, std::vector<std::string>, std::less<>>;
    using JSON = nlohmann::ordered_json;

    // Other names of the annotation input's top-level members, to the canonical name
    // ("shapes" to "items", "wallpaper" to "beautify").
    static const Table& specSynonyms();
    // Other names of canvas members ("cuts" to "cutouts", "radius" to "cornerRadius").
    static const Table& canvasSynonyms();
    // Other names of an item's "type" member.
    static const Table& itemTypeFieldAliases();
    // Other names of members inside a style object ("colour" to "color").
    static const Table& inStyle();
    // Canvas members written at the top level of the spec, to their key inside "canvas".
    static const Table& specCanvasFields();
    // Style members written on the item itself, to their key inside the item's style.
    static const Table& itemToStyle();
    // Each item field's other spellings, in the order they are tried.
    static const SynonymLists& fieldSynonyms();
    // Lists that replace the general one for one kind's field (a star's "points" is a count).
    static const std::map<ItemKindName, SynonymLists>& kindFieldSynonyms();
    // Stamp names given as an item's type ("thumbs-up", "tick").
    static const std::map<std::string, ItemStampName, std::less<>>& stampTypeNames();
    // Polygon shape names given as an item's type, to their number of sides.
    static const std::map<std::string, int, std::less<>>& polygonTypeSides();

    // The item fields whose text values may be numbers written as text.
    static const FieldNames& numericFields();
    // The item fields that hold a position: "at", "from", "to", "tail", "target", "control".
    static const FieldNames& positionFields();
    // The item fields that hold a region: "rect", "source", "display".
    static const FieldNames& regionFields();
    // The item fields whose values are never rewritten as geometry.
    static const FieldNames& textFields();

    // The position or region field of a kind that an item-level anchor belongs in: "to" for
    // arrows and lines; "at" for texts, callouts, steps, stamps and fills; "source" for a
    // magnifier; none for pens and images; "rect" for every other kind.
    static std::optional<std::string_view> anchorField(ItemKindName kind);

    // One sentence, without a final full stop, explaining where an unknown member of an item
    // of the kind belongs: words given to a step, an anchor, padding, edge or offset in the
    // wrong place, loose x/y/width/height. Nothing for any other name. Names compare exactly.
    static std::optional<std::string> hint(std::string_view unknownField, ItemKindName kind);

    // The other spellings of a kind's field: the kind's own list when it has one, else the
    // general one, else none.
    static const std::vector<std::string>& synonyms(std::string_view field, ItemKindName kind);
    // Every accepted other spelling of the kind's fields, to the field it stands for; style
    // shorthands point at "style.<key>". Built anew on each call.
    static Table fieldAliases(ItemKindName kind);

    // The spec bytes in canonical spellings; the very same bytes when nothing changed, when
    // they are not a JSON object or array, or when the rewrite cannot be written.
    static std::string normalize(std::string_view bytes);
    // Each element through normalizeItem with the path items[i]; the first failure ends it.
    static JSON normalizeItems(JSON items, bool& changed);
    static JSON normalizeItem(JSON item, std::string_view path, bool& changed);
    // Numbers written as text become numbers, anchors written loosely become anchor objects,
    // "w"/"h" become "width"/"height", all the way down the value.
    static JSON normalizeGeometry(JSON value, std::string_view field, bool& changed);

    // The item steps, each on one item object in place.
    static void renameFields(JSON& item, ItemKindName kind, const FieldNames& kindFields,
                             const FieldNames& ownFields, bool& changed);
    static void flattenGeometry(JSON& item, const FieldNames& kindFields, bool& changed);
    // `given` holds the item's keys before any renaming, to name a clash as it was written.
    static void itemAnchor(JSON& item, ItemKindName kind, const std::set<std::string>& given,
                           std::string_view path, bool& changed);
    static void stepNumber(JSON& item, bool& changed);
    static void stampSymbol(JSON& item, bool& changed);
    static JSON normalizeStyle(JSON style, bool& changed);
    static void calloutAutoAt(JSON& item, std::string_view path, bool& changed);
    // Whether a top-level "theme" is really a style: an object, or a built-in preset's name.
    static bool themeMeansStyle(const JSON& value);

    // True when some character of the text is drawn as an emoji by default, or is an emoji
    // at U+2000 or above (so digits, "#" and "©" do not count).
    static bool containsEmoji(std::string_view text);
    // A whole number, or a text holding one within the signed 64-bit range.
    static bool isWholeNumber(const JSON* value);
    // "endHead" gives "end_head".
    static std::string snakeCase(std::string_view name);
};

} // namespace vorn
