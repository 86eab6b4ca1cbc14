#include "VornVision/Anchors/AXAnchorProviding.hpp"

#include "VornCore/VornError.hpp"

#include <cmath>
#include <limits>

namespace vorn {

UIElementQuery UITreeAnchorProvider::query(const VornAnchor::AXQuery& query) {
    return {.role = query.role,
            .title = query.title,
            .identifier = query.identifier,
            .value = query.value};
}

std::vector<UINode> UITreeAnchorProvider::matches(const VornAnchor::AXQuery& axQuery) const {
    const auto elementQuery = query(axQuery);
    std::vector<UINode> result;
    for (const auto& tree : m_trees)
        for (auto& node : tree.find(elementQuery, std::numeric_limits<int>::max())) {
            if (!node.frame) continue;
            const double area = node.frame->width * node.frame->height;
            if (!std::isfinite(area) || area == 0) continue;
            result.push_back(std::move(node));
        }
    return result;
}

std::vector<ScreenRect> UITreeAnchorProvider::frames(const VornAnchor::AXQuery& axQuery) const {
    if (axQuery.isEmpty())
        throw VornError::invalidArgument(
            "an ax anchor needs at least one of role, title, identifier, value");
    std::vector<ScreenRect> result;
    for (const auto& node : matches(axQuery)) result.push_back(*node.frame);
    return result;
}

} // namespace vorn
