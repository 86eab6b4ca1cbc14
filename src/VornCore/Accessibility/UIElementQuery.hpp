#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vorn {

class JSONReader;
struct UINode;

// What agents and features look for in an accessibility tree. Every field that is present must
// match; a query with no field matches nothing. Titles and values match case- and
// white-space-insensitively but otherwise exactly; roles match with or without their "AX"
// prefix; identifiers match exactly. A value query never matches a secure text field.
struct UIElementQuery {
    std::optional<std::string> role = std::nullopt;
    std::optional<std::string> title = std::nullopt;
    std::optional<std::string> identifier = std::nullopt;
    std::optional<std::string> value = std::nullopt;

    bool operator==(const UIElementQuery&) const = default;

    // True when no field is present; an empty text counts as present.
    bool isEmpty() const { return !role && !title && !identifier && !value; }
    bool matches(const UINode& node) const;

    // Lower-cased, white-space runs (line breaks included) made one blank, ends trimmed:
    // "  Save   As " gives "save as".
    static std::string normalize(std::string_view text);
    // "button", "Button" and " AXButton " all match the role "AXButton"; a blank wanted role
    // matches nothing.
    static bool roleMatches(std::string_view wanted, std::string_view actual);

    nlohmann::ordered_json toJSON() const;
    static UIElementQuery fromJSON(const JSONReader& in);
};

} // namespace vorn

template <>
struct std::hash<vorn::UIElementQuery> {
    std::size_t operator()(const vorn::UIElementQuery& query) const noexcept;
};
