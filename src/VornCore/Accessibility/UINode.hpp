#pragma once

#include "VornCore/Accessibility/UIElementQuery.hpp"
#include "VornCore/Geometry/ScreenRect.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class JSONReader;

// The role (or subrole) of a password field. Such a node never carries its value.
inline constexpr std::string_view secureTextFieldRole = "AXSecureTextField";

// One element of an application's accessibility tree (a window, button, text field, cell…)
// with its children, so that a whole window's tree travels as one plain value.
struct UINode {
    std::string role; // such as "AXButton"; no default, so every node names one
    std::optional<std::string> subrole = std::nullopt;
    std::optional<std::string> title = std::nullopt;
    std::optional<std::string> value = std::nullopt; // never present for a secure text field
    std::optional<std::string> label = std::nullopt;
    std::optional<std::string> identifier = std::nullopt;
    std::optional<ScreenRect> frame = std::nullopt; // global screen points
    std::optional<bool> isEnabled = std::nullopt;
    std::optional<bool> isFocused = std::nullopt;
    std::optional<std::vector<std::string>> actions = std::nullopt;
    std::vector<UINode> children = {}; // in order; empty for a leaf

    bool operator==(const UINode&) const = default;

    // The role or the subrole is exactly secureTextFieldRole.
    bool isSecureTextField() const;
    // A copy with every field but the children.
    UINode withoutChildren() const;
    // The nodes of the tree rooted here, this one included.
    std::size_t nodeCount() const;

    // Walks the tree in pre-order, children in their order; the body gets each node and its
    // depth (0 for this node) and returns whether to descend into that node's children.
    // Iterative, so deep trees cannot exhaust the call stack.
    void visit(const std::function<bool(const UINode& node, int depth)>& body) const;
    // The first `limit` nodes in pre-order, this one included, that the query matches, each
    // without its children. Once enough have matched no further subtree is opened.
    std::vector<UINode> find(const UIElementQuery& query, int limit) const;

    nlohmann::ordered_json toJSON() const;
    static UINode fromJSON(const JSONReader& in);
};

} // namespace vorn

template <>
struct std::hash<vorn::UINode> {
    std::size_t operator()(const vorn::UINode& node) const noexcept;
};
