#include "VornCapture/DisplayReconfigurationMonitor.hpp"

namespace vorn {

DisplayReconfigurationMonitor& DisplayReconfigurationMonitor::shared() {
    // Leaked on purpose: a notification may arrive on another thread while the process exits.
    static auto* monitor = new DisplayReconfigurationMonitor();
    return *monitor;
}

std::uint64_t DisplayReconfigurationMonitor::counter() const {
    std::lock_guard lock(m_mutex);
    return m_counter;
}

void DisplayReconfigurationMonitor::reconfigurationCallback(std::uint32_t, std::uint32_t flags,
                                                            void* userData) {
    if (userData == nullptr || (flags & beginConfigurationFlag) != 0) return;
    auto& monitor = *static_cast<DisplayReconfigurationMonitor*>(userData);
    std::lock_guard lock(monitor.m_mutex);
    ++monitor.m_counter;
}

} // namespace vorn
