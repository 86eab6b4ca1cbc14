#pragma once

#include "VornCapture/CaptureScene.hpp"
#include "VornCapture/DisplayNaming.hpp"
#include "VornCapture/ShareableContentCachePolicy.hpp"
#include "VornCapture/ShareableContentCaching.hpp"
#include "VornCapture/ShareableContentSource.hpp"
#include "VornCapture/SingleFlightGate.hpp"
#include "VornCapture/WindowServerSnapshot.hpp"

#include <asio/awaitable.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

class DisplayReconfigurationMonitor;
class ScreenCaptureConfirmation;

// The capture session's content: the shareable content and its scene, loaded through the live
// screen layer and reused while fresh (a time to live and the display-configuration
// generation). One fetch runs at a time; callers arriving meanwhile wait for it and take its
// result. Any thread: the entry and the gate sit behind locks that are never held across a
// suspension or a call into the screen layer. Every dependency must outlive the cache.
class ShareableContentCache final : public ShareableContentCaching {
public:
    struct Dependencies {
        std::shared_ptr<ShareableContentSource> source;
        std::shared_ptr<WindowServerSnapshotProviding> windowServer; // the front-to-back order
        std::shared_ptr<DisplayNaming> displayNaming;                // null: built-in names stay
        ScreenCaptureConfirmation* confirmation = nullptr;           // null: the process-wide one
        DisplayReconfigurationMonitor* monitor = nullptr;            // null: the process-wide one
        std::function<bool()> preflight; // empty: ScreenCaptureAccess::isGranted
        std::function<Date()> now;       // empty: the system clock
    };

    ShareableContentCache(ShareableContentCachePolicy policy, std::int32_t ownProcessID,
                          std::optional<std::string> ownBundleIdentifier,
                          Dependencies dependencies);

    const ShareableContentCachePolicy& policy() const { return m_policy; }

    asio::awaitable<LoadedContent> load(bool forceRefresh) override;
    std::optional<LoadedContent> entryStaleByAge() override;
    void invalidate() override;

    asio::awaitable<CaptureScene> scene(bool forceRefresh);
    // The cached displays while the display configuration is unchanged, however old the entry;
    // else those of a load.
    asio::awaitable<std::vector<DisplayInfo>> displays();

    // The scene of a content object: its displays (main first, then left to right, top to
    // bottom) and windows front to back; no own windows.
    CaptureScene makeScene(const ShareableContent& content) const;
    // "Built-in Display", else "Display <id>".
    static std::string displayName(std::uint32_t displayID, bool isBuiltin);
    // Stable: the main display first, then by left edge, then by top edge.
    static void sortDisplays(std::vector<DisplayInfo>& displays);

private:
    struct Entry {
        ShareableContent content;
        CaptureScene scene;
        Date loadedAt;
        std::uint64_t generation = 0;
    };

    bool permitted() const;
    std::uint64_t generation() const;
    std::optional<LoadedContent> freshEntry(std::uint64_t generation) const;
    asio::awaitable<ShareableContent> fetch();
    asio::awaitable<LoadedContent> fetchAndStore(std::uint64_t generation);

    const ShareableContentCachePolicy m_policy;
    const std::int32_t m_ownProcessID;
    const std::optional<std::string> m_ownBundleIdentifier;
    std::shared_ptr<ShareableContentSource> m_source;
    std::shared_ptr<WindowServerSnapshotProviding> m_windowServer;
    std::shared_ptr<DisplayNaming> m_displayNaming;
    ScreenCaptureConfirmation& m_confirmation;
    DisplayReconfigurationMonitor& m_monitor;
    std::function<bool()> m_preflight;
    std::function<Date()> m_now;

    mutable std::mutex m_mutex;
    std::optional<Entry> m_cached; // guarded by m_mutex
    SingleFlightGate m_fetchGate;
};

} // namespace vorn
