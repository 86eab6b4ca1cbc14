#pragma once

#include "VornCore/Geometry/PixelPoint.hpp"
#include "VornDocument/Markup/Position.hpp"
#include "VornDocument/Markup/Region.hpp"
#include "VornDocument/Markup/Style.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace vorn {

// A requested change to the captured screen itself: move an element, erase it, or replace a
// piece of text. Agents write these among a spec's items, told apart only by their type name;
// they are taken out before the markup is read and performed by the screen editor. A value.
struct ScreenEdit {
    struct Move {
        std::optional<Position> to; // where the element's top-left corner goes
        std::optional<PixelPoint> by;
        bool operator==(const Move&) const = default;
    };
    struct ReplaceText {
        std::string text; // empty erases the old words
        bool operator==(const ReplaceText&) const = default;
    };
    struct Erase {
        bool operator==(const Erase&) const = default;
    };
    using Action = std::variant<Move, ReplaceText, Erase>;

    Action action;
    Region source;
    std::optional<bool> element{}; // absent: growsToElement() decides
    bool all = false;              // replace-text: every occurrence
    std::optional<Style> style{};  // replace-text: the new words' style
    std::optional<std::string> id{};
    std::int64_t index = 0; // position among the spec's items, for messages

    bool operator==(const ScreenEdit&) const = default;

    // "move", "replace-text" or "erase".
    static std::string_view actionName(const Action& action);
    // Whether the source grows to the whole screen element around it: `element` when given,
    // else only for recognised-text anchors of moves and erasures.
    bool growsToElement() const;
    // The source's anchor, its padding dropped, when the source is anchored.
    std::optional<VornAnchor> anchor() const;

    static const std::vector<std::string>& kinds();
    // Every accepted type spelling, in canonical form, to its canonical type.
    static const std::map<std::string, std::string, std::less<>>& typeNames();
    // The keys each canonical type takes once normalised.
    static const std::map<std::string, std::vector<std::string>, std::less<>>& fieldNames();
    // Per canonical type, alias key to the key it stands for.
    static const std::map<std::string, std::map<std::string, std::string>, std::less<>>& synonyms();
    // Top-level keys of a replace-text that belong in its style, to the style key.
    static const std::map<std::string, std::string, std::less<>>& styleFields();

    // The canonical type a loose spelling names ("Move_Element", " EDIT text "), or none.
    static std::optional<std::string> canonicalType(std::string_view text);
    // The keys of a type other than "type", sorted; empty for an unknown type.
    static std::vector<std::string> fields(std::string_view type);

    // The spec with its screen edits taken out, and those edits. Input that is not JSON or
    // holds no edits comes back unchanged. The first malformed edit fails the whole call with
    // invalid_argument naming its position among the items.
    static std::pair<std::string, std::vector<ScreenEdit>> extract(std::string_view bytes);
    // One edit object, normalised and read; the index names it in messages.
    static ScreenEdit decode(const nlohmann::ordered_json& object, std::int64_t index);
};

} // namespace vorn
