#pragma once

#include "VornCore/Accessibility/UINode.hpp"
#include "VornCore/Capture/WindowInfo.hpp"

#include <cstddef>
#include <cstdint>
#include <variant>
#include <vector>

namespace vorn {

// What to read: a window known from the window list, whose accessibility counterpart the
// provider finds, or the front window of a process.
class AXTreeTarget {
public:
    struct FrontWindow {
        std::int32_t processID = 0;
        bool operator==(const FrontWindow&) const = default;
    };

    static AXTreeTarget window(WindowInfo info) { return AXTreeTarget(std::move(info)); }
    static AXTreeTarget frontWindow(std::int32_t processID) {
        return AXTreeTarget(FrontWindow{processID});
    }

    bool operator==(const AXTreeTarget&) const = default;

    // The window's process, or the front-window target's.
    std::int32_t processID() const;
    // The window of a window target; null for a front-window target.
    const WindowInfo* windowInfo() const { return std::get_if<WindowInfo>(&m_value); }

private:
    explicit AXTreeTarget(std::variant<WindowInfo, FrontWindow> value)
        : m_value(std::move(value)) {}
    std::variant<WindowInfo, FrontWindow> m_value;
};

// A window's accessibility tree as read; `truncated` when a limit, the time budget or a failed
// request ended the read early or left children unread.
struct AXTree {
    UINode root;
    bool truncated = false;

    bool operator==(const AXTree&) const = default;
    std::size_t nodeCount() const { return root.nodeCount(); }
};

// The element under a point with its ancestors, nearest first (never the application; at most
// 64). Every node comes without children and actions.
struct AXElementHit {
    UINode element;
    std::vector<UINode> ancestors;

    bool operator==(const AXElementHit&) const = default;

    // Outermost ancestor first (as a rule the window), the element last.
    std::vector<UINode> path() const;
};

} // namespace vorn
