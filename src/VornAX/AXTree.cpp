#include "VornAX/AXTree.hpp"

namespace vorn {

std::int32_t AXTreeTarget::processID() const {
    if (const auto* info = windowInfo()) return info->processID;
    return std::get<FrontWindow>(m_value).processID;
}

std::vector<UINode> AXElementHit::path() const {
    std::vector<UINode> path(ancestors.rbegin(), ancestors.rend());
    path.push_back(element);
    return path;
}

} // namespace vorn
