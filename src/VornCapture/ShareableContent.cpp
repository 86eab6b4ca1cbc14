#include "VornCapture/ShareableContent.hpp"

namespace vorn {

const ShareableContent::Display* ShareableContent::display(std::uint32_t displayID) const {
    for (const auto& d : displays)
        if (d.displayID == displayID) return &d;
    return nullptr;
}

const ShareableContent::Window* ShareableContent::window(std::uint32_t windowID) const {
    for (const auto& w : windows)
        if (w.windowID == windowID) return &w;
    return nullptr;
}

} // namespace vorn
