#pragma once

#include "VornCapture/DisplayReconfigurationMonitor.hpp"
#include "VornCapture/ShareableContentSource.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

namespace platform {
class XConnection;
struct XMonitor;
} // namespace platform

// The shareable content from the X server: its RandR monitors as displays and the window
// manager's client list as windows. The details of a display come from the monitors read with
// the last content, so a scene never mixes two configurations; a display that list lacks is
// looked up afresh. Fetches run on the calling thread and complete before they return. Any
// thread.
class X11ShareableContentSource final : public ShareableContentSource {
public:
    // Empty: the process's shared connection (LiveX11).
    using ConnectionOpener = std::function<std::shared_ptr<platform::XConnection>()>;

    explicit X11ShareableContentSource(ConnectionOpener connection = {});

    void fetchContent(Completion completion) override;
    DisplayDetails displayDetails(std::uint32_t displayID) override;

    // What one monitor says as a display: bounds in points, the mode's width in pixels and in
    // points (pixels / scale), main when primary, built in for an eDP, LVDS or DSI output.
    static DisplayDetails details(const platform::XMonitor& monitor,
                                  const std::vector<platform::XMonitor>& monitors, double scale);

private:
    struct Reading;
    Reading read();

    ConnectionOpener m_connection;
    std::mutex m_mutex;
    std::shared_ptr<const std::vector<platform::XMonitor>> m_monitors; // guarded by m_mutex
    double m_scale = 1;                                                // guarded by m_mutex
};

// X11 sends no display-reconfiguration callback of its own to the capture side. Instead, before
// each operation the live provider compares the server's monitors with the ones it saw last and
// counts a difference on the reconfiguration monitor, so content loaded under the old layout is
// stale before anything reads it. One RandR request per operation buys this without a watcher
// thread and its own connection. Any thread.
class X11DisplayChangeDetector {
public:
    using MonitorReader = std::function<std::vector<platform::XMonitor>()>;

    // Empty reader: the shared connection's monitors. Null monitor: the process-wide one.
    explicit X11DisplayChangeDetector(MonitorReader reader = {},
                                      DisplayReconfigurationMonitor* monitor = nullptr);
    ~X11DisplayChangeDetector();

    // Reads the monitors; a list that differs from the previous reading counts as one change.
    // The first reading only sets the baseline; an unreadable list changes nothing (the load
    // that follows reports the failure).
    void check();

private:
    MonitorReader m_reader;
    DisplayReconfigurationMonitor& m_monitor;
    std::mutex m_mutex;
    std::unique_ptr<std::vector<platform::XMonitor>> m_lastSeen; // guarded by m_mutex
};

} // namespace vorn
