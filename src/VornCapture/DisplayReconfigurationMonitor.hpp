#pragma once

#include <cstdint>
#include <mutex>

namespace vorn {

// Counts changes of the display configuration, so that content loaded before a change is known
// to be stale at once. Only the inequality of two readings means anything: one change may be
// counted more than once. Any thread.
//
// The live screen layer delivers the display server's configuration notifications (monitors
// added, removed, moved or re-moded) to reconfigurationCallback with &shared() as user data,
// from whatever thread it watches them on.
class DisplayReconfigurationMonitor {
public:
    // The flag of the notification sent before a change is applied; only the ones after count.
    static constexpr std::uint32_t beginConfigurationFlag = 1u << 0;

    // The process's monitor: created on first use, never destroyed.
    static DisplayReconfigurationMonitor& shared();

    // Tests make their own; the app uses shared().
    DisplayReconfigurationMonitor() = default;
    DisplayReconfigurationMonitor(const DisplayReconfigurationMonitor&) = delete;
    DisplayReconfigurationMonitor& operator=(const DisplayReconfigurationMonitor&) = delete;

    std::uint64_t counter() const;

    // A C-style callback: `userData` is the monitor to count on; without it nothing happens.
    static void reconfigurationCallback(std::uint32_t displayID, std::uint32_t flags,
                                        void* userData);

private:
    mutable std::mutex m_mutex;
    std::uint64_t m_counter = 0; // guarded by m_mutex
};

} // namespace vorn
