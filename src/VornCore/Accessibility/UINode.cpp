#include "VornCore/Accessibility/UINode.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"

#include <nlohmann/json.hpp>

#include <utility>

namespace vorn {

bool UINode::isSecureTextField() const {
    return role == secureTextFieldRole || (subrole && *subrole == secureTextFieldRole);
}

UINode UINode::withoutChildren() const {
    // Field by field, so a large subtree is never copied only to be dropped.
    return {.role = role,
            .subrole = subrole,
            .title = title,
            .value = value,
            .label = label,
            .identifier = identifier,
            .frame = frame,
            .isEnabled = isEnabled,
            .isFocused = isFocused,
            .actions = actions,
            .children = {}};
}

std::size_t UINode::nodeCount() const {
    std::size_t count = 1;
    for (const auto& child : children) count += child.nodeCount();
    return count;
}

void UINode::visit(const std::function<bool(const UINode& node, int depth)>& body) const {
    std::vector<std::pair<const UINode*, int>> stack{{this, 0}};
    while (!stack.empty()) {
        const auto [node, depth] = stack.back();
        stack.pop_back();
        if (!body(*node, depth)) continue;
        // Last child pushed first, so the first child comes off the stack next.
        for (auto child = node->children.rbegin(); child != node->children.rend(); ++child)
            stack.emplace_back(&*child, depth + 1);
    }
}

std::vector<UINode> UINode::find(const UIElementQuery& query, int limit) const {
    std::vector<UINode> found;
    if (limit < 1) return found;
    const auto wanted = static_cast<std::size_t>(limit);
    std::vector<const UINode*> stack{this};
    while (!stack.empty()) {
        const UINode* node = stack.back();
        stack.pop_back();
        if (query.matches(*node)) found.push_back(node->withoutChildren());
        // Nodes already on the stack are still tested, so more than `limit` may match; the
        // cut below keeps the first ones in pre-order.
        if (found.size() >= wanted) continue;
        for (auto child = node->children.rbegin(); child != node->children.rend(); ++child)
            stack.push_back(&*child);
    }
    if (found.size() > wanted) found.resize(wanted);
    return found;
}

nlohmann::ordered_json UINode::toJSON() const {
    nlohmann::ordered_json out = {{"role", role}};
    putIfPresent(out, "subrole", subrole);
    putIfPresent(out, "title", title);
    putIfPresent(out, "value", value);
    putIfPresent(out, "label", label);
    putIfPresent(out, "identifier", identifier);
    putIfPresent(out, "frame", frame);
    putIfPresent(out, "isEnabled", isEnabled);
    putIfPresent(out, "isFocused", isFocused);
    putIfPresent(out, "actions", actions);
    auto childNodes = nlohmann::ordered_json::array();
    for (const auto& child : children) childNodes.push_back(child.toJSON());
    out["children"] = std::move(childNodes);
    return out;
}

UINode UINode::fromJSON(const JSONReader& in) {
    return {.role = in.required<std::string>("role"),
            .subrole = in.optional<std::string>("subrole"),
            .title = in.optional<std::string>("title"),
            .value = in.optional<std::string>("value"),
            .label = in.optional<std::string>("label"),
            .identifier = in.optional<std::string>("identifier"),
            .frame = in.optional<ScreenRect>("frame"),
            .isEnabled = in.optional<bool>("isEnabled"),
            .isFocused = in.optional<bool>("isFocused"),
            .actions = in.optional<std::vector<std::string>>("actions"),
            .children =
                in.optional<std::vector<UINode>>("children").value_or(std::vector<UINode>{})};
}

} // namespace vorn

std::size_t std::hash<vorn::UINode>::operator()(const vorn::UINode& node) const noexcept {
    std::size_t seed = std::hash<std::string>{}(node.role);
    vorn::hashCombine(seed, vorn::hashOptional(node.subrole));
    vorn::hashCombine(seed, vorn::hashOptional(node.title));
    vorn::hashCombine(seed, vorn::hashOptional(node.value));
    vorn::hashCombine(seed, vorn::hashOptional(node.label));
    vorn::hashCombine(seed, vorn::hashOptional(node.identifier));
    vorn::hashCombine(seed, vorn::hashOptional(node.frame));
    vorn::hashCombine(seed, vorn::hashOptional(node.isEnabled));
    vorn::hashCombine(seed, vorn::hashOptional(node.isFocused));
    vorn::hashCombine(seed, node.actions ? node.actions->size() + 1 : 0);
    if (node.actions)
        for (const auto& action : *node.actions)
            vorn::hashCombine(seed, std::hash<std::string>{}(action));
    vorn::hashCombine(seed, node.children.size());
    for (const auto& child : node.children) vorn::hashCombine(seed, (*this)(child));
    return seed;
}
