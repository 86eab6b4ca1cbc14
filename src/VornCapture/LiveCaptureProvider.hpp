#pragma once

#include "VornCapture/CaptureProviding.hpp"
#include "VornCapture/ScreenAvailability.hpp"
#include "VornCapture/ScreenCaptureKitSession.hpp"
#include "VornCapture/ScreenRecordingSignature.hpp"
#include "VornCapture/ShareableContentCache.hpp"

#include <asio/any_io_executor.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vorn {

// The capture provider over the X server: one capture session with its content cache, the
// screen's availability checks, the permission answer and the signature record. Any task may
// call any operation, several at once.
class LiveCaptureProvider final : public CaptureProviding {
public:
    struct Dependencies {
        ShareableContentCachePolicy cachePolicy;
        std::shared_ptr<PermissionRequestHistory> history;
        std::shared_ptr<const ScreenSessionStateProviding> sessionState;
        std::shared_ptr<ScreenRecordingSignatureTracker> signature; // optional
        std::shared_ptr<OwnWindowCataloging> ownWindows;            // optional
        std::shared_ptr<WindowServerSnapshotProviding> windowServer;
        // The platform seams; empty ones take the X server's.
        std::shared_ptr<ShareableContentSource> contentSource;
        // Runs before every operation and tells the reconfiguration monitor of display changes;
        // empty: X11DisplayChangeDetector over the server's monitors.
        std::function<void()> noteDisplayChanges;
        DisplayReconfigurationMonitor* reconfiguration = nullptr; // null: the process-wide one
        std::shared_ptr<ScreenshotTaking> screenshots;
        std::function<bool()> preflight;                   // empty: ScreenCaptureAccess::isGranted
        ScreenCaptureConfirmation* confirmation = nullptr; // null: the process-wide one
        std::optional<std::string> ownBundleIdentifier;
        std::int32_t ownProcessID = 0; // 0: this process
    };

    LiveCaptureProvider(asio::any_io_executor executor, Dependencies dependencies);

    // The app's provider: every seam live, the history under the default key, the signature
    // in its default file, both in the user folders that the app's entry worked out.
    static std::shared_ptr<LiveCaptureProvider>
    makeDefault(asio::any_io_executor executor, const platform::UserFolders& folders,
                std::shared_ptr<OwnWindowCataloging> ownWindows = {});

    const ScreenAvailability& availability() const { return m_availability; }
    ScreenRecordingSignatureTracker* signature() const { return m_signature.get(); }

    asio::awaitable<ScreenCapturePermission> permissionStatus() override;
    asio::awaitable<std::vector<DisplayInfo>> displays() override;
    asio::awaitable<std::vector<WindowInfo>> windows(WindowListOptions options) override;
    asio::awaitable<CapturedImage> capture(CaptureRequest request) override;
    asio::awaitable<OwnWindows> ownWindows() override;
    using CaptureProviding::windows;

    // Drops the cached content.
    asio::awaitable<void> invalidate();
    // Loads the content ahead of a capture when permission is present; never fails.
    asio::awaitable<void> prewarm();

private:
    std::shared_ptr<PermissionRequestHistory> m_history;
    std::shared_ptr<OwnWindowCataloging> m_ownWindowCatalog;
    ScreenAvailability m_availability;
    std::shared_ptr<ScreenRecordingSignatureTracker> m_signature;
    std::function<bool()> m_preflight;
    ScreenCaptureConfirmation& m_confirmation;
    std::function<void()> m_noteDisplayChanges;
    std::shared_ptr<ShareableContentCache> m_cache;
    std::unique_ptr<ScreenCaptureKitSession> m_session;
};

} // namespace vorn
