#include "VornCapture/WindowServerSnapshot.hpp"

namespace vorn {

WindowServerWindow::WindowServerWindow(const WindowInfo& window, double alpha)
    : id(window.id), processID(window.processID), ownerName(window.appName), layer(window.layer),
      frame(window.frame), alpha(alpha), isOnScreen(window.isOnScreen) {}

WindowServerSnapshot
WindowServerSnapshot::fromWindows(const std::vector<WindowServerWindow>& windows,
                                  std::uint32_t targetID) {
    WindowServerSnapshot snapshot;
    for (const auto& window : windows) {
        if (window.isOnScreen) snapshot.windows.push_back(window);
        if (!snapshot.target && window.id == targetID) snapshot.target = window;
    }
    return snapshot;
}

} // namespace vorn
