#include "VornCapture/X11ShareableContentSource.hpp"

#include "Platform/Screen/Monitors.hpp"
#include "Platform/Screen/WindowList.hpp"
#include "Platform/Screen/XConnection.hpp"
#include "VornCapture/CaptureLayerErrors.hpp"
#include "VornCapture/LiveX11.hpp"
#include "VornCapture/X11CaptureSupport.hpp"

#include <algorithm>

namespace vorn {

struct X11ShareableContentSource::Reading {
    ShareableContent content;
    std::shared_ptr<const std::vector<platform::XMonitor>> monitors;
    double scale = 1;
};

X11ShareableContentSource::X11ShareableContentSource(ConnectionOpener connection)
    : m_connection(connection ? std::move(connection) : ConnectionOpener(LiveX11::connection)) {}

X11ShareableContentSource::Reading X11ShareableContentSource::read() {
    const auto connection = m_connection();
    auto monitors = std::make_shared<const std::vector<platform::XMonitor>>(
        platform::listMonitors(*connection));
    const auto geometry = X11ScreenGeometry::of(*monitors, platform::screenScale(*connection));
    auto content = makeShareableContent(geometry, *monitors, platform::listWindows(*connection));
    return {std::move(content), std::move(monitors), geometry.scale};
}

void X11ShareableContentSource::fetchContent(Completion completion) {
    std::optional<Reading> reading;
    std::exception_ptr failure;
    try {
        reading = read();
    } catch (...) {
        failure = CaptureLayerErrors::mapped(std::current_exception());
    }
    if (failure) {
        completion(std::nullopt, failure);
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_monitors = reading->monitors;
        m_scale = reading->scale;
    }
    completion(std::move(reading->content), nullptr);
}

DisplayDetails X11ShareableContentSource::displayDetails(std::uint32_t displayID) {
    std::shared_ptr<const std::vector<platform::XMonitor>> monitors;
    double scale = 1;
    {
        std::lock_guard lock(m_mutex);
        monitors = m_monitors;
        scale = m_scale;
    }
    const auto find = [displayID](const std::vector<platform::XMonitor>& list) {
        return std::find_if(list.begin(), list.end(),
                            [displayID](const platform::XMonitor& m) { return m.id == displayID; });
    };
    if (!monitors || find(*monitors) == monitors->end()) {
        const auto failure = CaptureLayerErrors::failureOf([&] {
            const auto connection = m_connection();
            monitors = std::make_shared<const std::vector<platform::XMonitor>>(
                platform::listMonitors(*connection));
            scale = platform::screenScale(*connection);
        });
        if (failure) return {}; // unknown parts stay empty
    }
    const auto monitor = find(*monitors);
    if (monitor == monitors->end()) return {};
    return details(*monitor, *monitors, scale);
}

DisplayDetails X11ShareableContentSource::details(const platform::XMonitor& monitor,
                                                  const std::vector<platform::XMonitor>& monitors,
                                                  double scale) {
    const auto geometry = X11ScreenGeometry::of(monitors, scale);
    DisplayDetails details;
    details.bounds = geometry.points(monitor.box);
    if (monitor.box.width > 0) {
        details.modePixelWidth = monitor.box.width;
        details.modePointWidth = monitor.box.width / geometry.scale;
    }
    details.isMain = monitor.isPrimary;
    details.isBuiltin = x11IsBuiltInOutput(monitor.name);
    return details;
}

X11DisplayChangeDetector::X11DisplayChangeDetector(MonitorReader reader,
                                                   DisplayReconfigurationMonitor* monitor)
    : m_reader(reader ? std::move(reader) : MonitorReader([] {
          return platform::listMonitors(*LiveX11::connection());
      })),
      m_monitor(monitor ? *monitor : DisplayReconfigurationMonitor::shared()) {}

X11DisplayChangeDetector::~X11DisplayChangeDetector() = default;

void X11DisplayChangeDetector::check() {
    std::vector<platform::XMonitor> monitors;
    if (CaptureLayerErrors::failureOf([&] { monitors = m_reader(); })) return;
    bool changed = false;
    {
        std::lock_guard lock(m_mutex);
        changed = m_lastSeen && *m_lastSeen != monitors;
        m_lastSeen = std::make_unique<std::vector<platform::XMonitor>>(std::move(monitors));
    }
    // Outside the lock: the monitor takes its own.
    if (changed) DisplayReconfigurationMonitor::reconfigurationCallback(0, 0, &m_monitor);
}

} // namespace vorn
