#include "VornCapture/ShareableContentCache.hpp"

#include "Platform/Concurrency/CancellationError.hpp"
#include "Platform/Concurrency/Continuation.hpp"
#include "VornCapture/CaptureErrorMapper.hpp"
#include "VornCapture/DisplayReconfigurationMonitor.hpp"
#include "VornCapture/ScreenCapturePermission.hpp"
#include "VornCapture/WindowListing.hpp"
#include "VornCore/VornError.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <tuple>
#include <utility>

namespace vorn {
namespace {

struct WindowServerOrder {
    std::vector<std::uint32_t> zOrder;
    std::map<std::uint32_t, double> alpha;
};

// The on-screen windows front to back and their opacity; empty when the list cannot be read.
WindowServerOrder windowServerOrder(WindowServerSnapshotProviding& windowServer) {
    WindowServerOrder order;
    const auto snapshot = windowServer.snapshot(0);
    if (!snapshot) return order;
    for (const auto& window : snapshot->windows) {
        order.zOrder.push_back(window.id);
        order.alpha[window.id] = window.alpha;
    }
    return order;
}

} // namespace

ShareableContentCache::ShareableContentCache(ShareableContentCachePolicy policy,
                                             std::int32_t ownProcessID,
                                             std::optional<std::string> ownBundleIdentifier,
                                             Dependencies dependencies)
    : m_policy(policy), m_ownProcessID(ownProcessID),
      m_ownBundleIdentifier(std::move(ownBundleIdentifier)),
      m_source(std::move(dependencies.source)),
      m_windowServer(std::move(dependencies.windowServer)),
      m_displayNaming(std::move(dependencies.displayNaming)),
      m_confirmation(dependencies.confirmation ? *dependencies.confirmation
                                               : ScreenCaptureConfirmation::shared()),
      m_monitor(dependencies.monitor ? *dependencies.monitor
                                     : DisplayReconfigurationMonitor::shared()),
      m_preflight(dependencies.preflight ? std::move(dependencies.preflight)
                                         : std::function<bool()>(ScreenCaptureAccess::isGranted)),
      m_now(dependencies.now ? std::move(dependencies.now) : std::function<Date()>([] {
          return std::chrono::system_clock::now();
      })) {}

bool ShareableContentCache::permitted() const { return m_confirmation.allowsCapture(m_preflight); }

std::uint64_t ShareableContentCache::generation() const { return m_monitor.counter(); }

std::optional<LoadedContent> ShareableContentCache::freshEntry(std::uint64_t generation) const {
    const auto now = m_now();
    std::lock_guard lock(m_mutex);
    if (!m_cached || !m_policy.isFresh(m_cached->loadedAt, m_cached->generation, now, generation))
        return std::nullopt;
    return LoadedContent{m_cached->content, m_cached->scene};
}

void ShareableContentCache::invalidate() {
    std::lock_guard lock(m_mutex);
    m_cached.reset();
}

std::optional<LoadedContent> ShareableContentCache::entryStaleByAge() {
    // A display change between the two readings would make the clock reading meaningless.
    const auto before = generation();
    const auto now = m_now();
    if (generation() != before) return std::nullopt;
    std::lock_guard lock(m_mutex);
    if (!m_cached || m_cached->generation != before) return std::nullopt;
    if (m_policy.isFresh(m_cached->loadedAt, m_cached->generation, now, before))
        return std::nullopt;
    return LoadedContent{m_cached->content, m_cached->scene};
}

asio::awaitable<LoadedContent> ShareableContentCache::load(bool forceRefresh) {
    for (;;) {
        if (!permitted()) {
            invalidate();
            throw CaptureErrorMapper::permissionDenied();
        }
        if (!forceRefresh)
            if (auto entry = freshEntry(generation())) co_return std::move(*entry);
        // Read before the fetch starts: a change during the fetch leaves the entry stale.
        const auto loadGeneration = generation();
        if (m_fetchGate.enter()) co_return co_await fetchAndStore(loadGeneration);
        // Another caller is fetching. A forced refresh must not take content whose fetch began
        // before it was asked for, so it only waits and then fetches itself.
        co_await m_fetchGate.waitForEnd();
        if (!forceRefresh)
            if (auto entry = freshEntry(generation())) co_return std::move(*entry);
    }
}

asio::awaitable<LoadedContent> ShareableContentCache::fetchAndStore(std::uint64_t generation) {
    std::exception_ptr failure;
    try {
        auto content = co_await fetch();
        m_confirmation.confirm();
        auto scene = makeScene(content);
        if (m_displayNaming) {
            std::vector<std::uint32_t> ids;
            for (const auto& display : scene.displays) ids.push_back(display.id);
            const auto names = co_await m_displayNaming->names(std::move(ids));
            scene.displays = DisplayNames::apply(names, std::move(scene.displays));
        }
        {
            std::lock_guard lock(m_mutex);
            m_cached = Entry{content, scene, m_now(), generation};
        }
        m_fetchGate.end();
        co_return LoadedContent{std::move(content), std::move(scene)};
    } catch (...) {
        failure = std::current_exception();
    }
    if (platform::isCancellation(failure)) {
        // Nothing is known to be wrong with the cached entry; the waiters fetch for themselves.
        m_fetchGate.end();
        throw platform::CancellationError();
    }
    // Drop the entry before the waiters wake, so none of them takes the old content instead.
    invalidate();
    const auto mapped = CaptureErrorMapper::map(failure, std::nullopt);
    if (mapped) m_confirmation.note(*mapped);
    m_fetchGate.end();
    if (!mapped) std::rethrow_exception(failure);
    throw *mapped;
}

asio::awaitable<ShareableContent> ShareableContentCache::fetch() {
    auto source = m_source;
    auto start = [source](platform::Continuation<ShareableContent> waiter) {
        source->fetchContent([waiter](std::optional<ShareableContent> content,
                                      std::exception_ptr error) {
            if (error) {
                waiter.fail(std::move(error));
            } else if (content) {
                waiter.resume(std::move(*content));
            } else {
                waiter.fail(VornError::internalError("The screen's content could not be listed."));
            }
        });
    };
    co_return co_await platform::withContinuation<ShareableContent>(std::move(start));
}

asio::awaitable<CaptureScene> ShareableContentCache::scene(bool forceRefresh) {
    co_return (co_await load(forceRefresh)).scene;
}

asio::awaitable<std::vector<DisplayInfo>> ShareableContentCache::displays() {
    if (permitted()) {
        const auto current = generation();
        std::lock_guard lock(m_mutex);
        if (m_cached && m_cached->generation == current && !m_cached->scene.displays.empty())
            co_return m_cached->scene.displays;
    }
    co_return (co_await load(false)).scene.displays;
}

CaptureScene ShareableContentCache::makeScene(const ShareableContent& content) const {
    CaptureScene scene;
    for (const auto& display : content.displays) {
        const auto details = m_source->displayDetails(display.displayID);
        DisplayInfo info;
        info.id = display.displayID;
        info.frame = details.bounds.isEmpty() ? display.frame : details.bounds;
        info.name = displayName(display.displayID, details.isBuiltin);
        if (details.modePixelWidth && details.modePointWidth && info.frame.width > 0) {
            const double scale = *details.modePixelWidth / *details.modePointWidth;
            if (scale > 0 && std::isfinite(scale)) info.scale = scale;
        }
        info.isPrimary = details.isMain;
        scene.displays.push_back(std::move(info));
    }
    sortDisplays(scene.displays);

    const auto order = windowServerOrder(*m_windowServer);
    for (const auto& window : content.windows) {
        WindowInfo info;
        info.id = window.windowID;
        info.title = window.title;
        if (const auto& owner = window.owningApplication) {
            info.appName = owner->applicationName;
            info.bundleIdentifier = owner->bundleIdentifier;
            info.shellBundleIdentifier = owner->shellBundleIdentifier;
            info.processID = owner->processID;
        } else {
            info.processID = -1;
        }
        info.frame = window.frame;
        info.layer = window.windowLayer;
        info.isOnScreen = window.isOnScreen;
        if (const auto alpha = order.alpha.find(window.windowID); alpha != order.alpha.end())
            info.alpha = alpha->second;
        scene.windows.push_back(std::move(info));
    }
    scene.windows = WindowListing::frontToBack(std::move(scene.windows), order.zOrder);
    scene.ownProcessID = m_ownProcessID;
    scene.ownBundleIdentifier = m_ownBundleIdentifier;
    return scene;
}

std::string ShareableContentCache::displayName(std::uint32_t displayID, bool isBuiltin) {
    if (isBuiltin) return "Built-in Display";
    return "Display " + std::to_string(displayID);
}

void ShareableContentCache::sortDisplays(std::vector<DisplayInfo>& displays) {
    std::stable_sort(displays.begin(), displays.end(),
                     [](const DisplayInfo& a, const DisplayInfo& b) {
                         return std::make_tuple(!a.isPrimary, a.frame.x, a.frame.y) <
                                std::make_tuple(!b.isPrimary, b.frame.x, b.frame.y);
                     });
}

} // namespace vorn
