#include "VornCapture/LiveShareableContentCache.hpp"

#include "VornCapture/CaptureErrorMapper.hpp"
#include "VornCapture/ScreenCapturePermission.hpp"

#include <chrono>

namespace vorn {

bool ShareableContentCachePolicy::isFresh(Date loadedAt, std::uint64_t loadedGeneration, Date now,
                                          std::uint64_t currentGeneration) const {
    if (loadedGeneration != currentGeneration) return false;
    const double age = std::chrono::duration<double>(now - loadedAt).count();
    return age >= 0 && age < timeToLive;
}

DisplayReconfigurationMonitor& DisplayReconfigurationMonitor::shared() {
    static auto* monitor = new DisplayReconfigurationMonitor(); // never destroyed
    return *monitor;
}

std::uint64_t DisplayReconfigurationMonitor::counter() const {
    std::lock_guard lock(m_mutex);
    return m_counter;
}

void DisplayReconfigurationMonitor::notify(std::uint32_t flags) {
    if ((flags & beginConfigurationFlag) != 0) return;
    std::lock_guard lock(m_mutex);
    ++m_counter;
}

LiveShareableContentCache::LiveShareableContentCache(Dependencies dependencies)
    : m_policy(dependencies.policy), m_fetch(std::move(dependencies.fetch)),
      m_generation(dependencies.generation
                       ? std::move(dependencies.generation)
                       : std::function<std::uint64_t()>(
                             [] { return DisplayReconfigurationMonitor::shared().counter(); })),
      m_preflight(dependencies.preflight ? std::move(dependencies.preflight)
                                         : std::function<bool()>(ScreenCaptureAccess::isGranted)),
      m_confirmation(dependencies.confirmation ? *dependencies.confirmation
                                               : ScreenCaptureConfirmation::shared()),
      m_now(dependencies.now ? std::move(dependencies.now)
                             : std::function<Date()>([] { return std::chrono::system_clock::now(); })) {}

bool LiveShareableContentCache::allowsCapture() const {
    return m_confirmation.allowsCapture(m_preflight);
}

asio::awaitable<LoadedContent> LiveShareableContentCache::load(bool forceRefresh) {
    co_return loadNow(forceRefresh);
}

std::optional<LoadedContent> LiveShareableContentCache::freshEntry(std::uint64_t generation) {
    std::lock_guard lock(m_mutex);
    if (m_entry && m_policy.isFresh(m_entry->loadedAt, m_entry->generation, m_now(), generation))
        return m_entry->loaded;
    return std::nullopt;
}

LoadedContent LiveShareableContentCache::loadNow(bool forceRefresh) {
    if (!allowsCapture()) {
        invalidate();
        throw CaptureErrorMapper::permissionDenied();
    }
    const auto generation = m_generation();
    if (!forceRefresh)
        if (auto entry = freshEntry(generation)) return std::move(*entry);

    std::uint64_t fetchesBefore;
    {
        std::lock_guard lock(m_mutex);
        fetchesBefore = m_fetchCount;
    }
    std::unique_lock gate(m_fetchMutex);
    const auto current = m_generation();
    {
        std::lock_guard lock(m_mutex);
        // Another caller may have fetched while this one waited: a plain load takes a fresh
        // entry; a forced one only an entry whose fetch began after it asked.
        const bool startedLater = m_fetchCount > fetchesBefore;
        if (m_entry && (!forceRefresh || startedLater) &&
            m_policy.isFresh(m_entry->loadedAt, m_entry->generation, m_now(), current))
            return m_entry->loaded;
        ++m_fetchCount;
    }
    const auto loadGeneration = current;
    try {
        auto loaded = m_fetch();
        m_confirmation.confirm();
        std::lock_guard lock(m_mutex);
        m_entry = Entry{loaded, m_now(), loadGeneration};
        return loaded;
    } catch (...) {
        invalidate();
        const auto mapped = CaptureErrorMapper::map(std::current_exception(), std::nullopt);
        if (!mapped) throw;
        m_confirmation.note(*mapped);
        throw *mapped;
    }
}

std::optional<LoadedContent> LiveShareableContentCache::entryStaleByAge() {
    const auto before = m_generation();
    std::optional<Entry> entry;
    {
        std::lock_guard lock(m_mutex);
        entry = m_entry;
    }
    if (!entry || entry->generation != before ||
        m_policy.isFresh(entry->loadedAt, entry->generation, m_now(), before))
        return std::nullopt;
    if (m_generation() != before) return std::nullopt;
    return std::move(entry->loaded);
}

void LiveShareableContentCache::invalidate() {
    std::lock_guard lock(m_mutex);
    m_entry.reset();
}

std::optional<std::vector<DisplayInfo>> LiveShareableContentCache::cachedDisplays() {
    if (!allowsCapture()) return std::nullopt;
    const auto generation = m_generation();
    std::lock_guard lock(m_mutex);
    if (!m_entry || m_entry->generation != generation || m_entry->loaded.scene.displays.empty())
        return std::nullopt;
    return m_entry->loaded.scene.displays;
}

} // namespace vorn
