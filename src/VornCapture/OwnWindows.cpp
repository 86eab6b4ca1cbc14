#include "VornCapture/OwnWindows.hpp"

namespace vorn {

OwnWindows::OwnWindows(std::set<std::uint32_t> content, std::set<std::uint32_t> furniture)
    : m_furniture(std::move(furniture)) {
    // Furniture wins: a window that must never show cannot also be content.
    for (const auto id : content)
        if (!m_furniture.contains(id)) m_content.insert(id);
}

} // namespace vorn
