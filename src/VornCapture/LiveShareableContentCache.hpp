#pragma once

#include "VornCapture/ShareableContentCaching.hpp"
#include "VornCore/Capture/DisplayInfo.hpp"
#include "VornCore/JSON/JSONCodingOptions.hpp"

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace vorn {

class ScreenCaptureConfirmation;

// How long loaded content stays fresh.
struct ShareableContentCachePolicy {
    double timeToLive = 2; // seconds

    bool operator==(const ShareableContentCachePolicy&) const = default;

    // Same generation, and an age of at least 0 and under the time to live.
    bool isFresh(Date loadedAt, std::uint64_t loadedGeneration, Date now,
                 std::uint64_t currentGeneration) const;
};

// The process-wide count of display-configuration changes. Only the inequality of two
// readings matters. Behind its own lock; any thread.
class DisplayReconfigurationMonitor {
public:
    static DisplayReconfigurationMonitor& shared();

    // The begin-configuration notification (bit 0 of the flags) changes nothing; every other
    // one counts.
    static constexpr std::uint32_t beginConfigurationFlag = 1;

    std::uint64_t counter() const;
    void notify(std::uint32_t flags);

private:
    mutable std::mutex m_mutex;
    std::uint64_t m_counter = 0; // guarded by m_mutex
};

// The content cache of the capture session: fresh while the policy says so, one fetch at a
// time for every caller. The fetch runs on the calling thread; callers arriving meanwhile wait
// for it and then take its entry. Any thread.
class LiveShareableContentCache final : public ShareableContentCaching {
public:
    struct Dependencies {
        ShareableContentCachePolicy policy;
        std::function<LoadedContent()> fetch;            // throws the failure
        std::function<std::uint64_t()> generation;       // empty: the shared monitor's counter
        std::function<bool()> preflight;                 // empty: ScreenCaptureAccess::isGranted
        ScreenCaptureConfirmation* confirmation = nullptr; // null: the process-wide one
        std::function<Date()> now;                       // empty: the system clock
    };

    explicit LiveShareableContentCache(Dependencies dependencies);

    asio::awaitable<LoadedContent> load(bool forceRefresh) override;
    std::optional<LoadedContent> entryStaleByAge() override;
    void invalidate() override;

    // The cached displays, whatever the entry's age, while permission holds, the generation is
    // unchanged and the entry has any.
    std::optional<std::vector<DisplayInfo>> cachedDisplays();
    bool allowsCapture() const;

private:
    struct Entry {
        LoadedContent loaded;
        Date loadedAt;
        std::uint64_t generation = 0;
    };

    LoadedContent loadNow(bool forceRefresh);
    std::optional<LoadedContent> freshEntry(std::uint64_t generation);

    ShareableContentCachePolicy m_policy;
    std::function<LoadedContent()> m_fetch;
    std::function<std::uint64_t()> m_generation;
    std::function<bool()> m_preflight;
    ScreenCaptureConfirmation& m_confirmation;
    std::function<Date()> m_now;
    std::mutex m_fetchMutex; // held by the one running fetch: the single-flight gate
    std::mutex m_mutex;
    std::optional<Entry> m_entry;   // guarded by m_mutex
    std::uint64_t m_fetchCount = 0; // guarded by m_mutex; fetches started
};

} // namespace vorn
