#pragma once

#include "Platform/Concurrency/Strand.hpp"
#include "VornCapture/CapturePlan.hpp"
#include "VornCapture/CaptureRequest.hpp"
#include "VornCapture/CapturedImage.hpp"
#include "VornCapture/CleanDeskFilterRules.hpp"
#include "VornCapture/ImageCollector.hpp"
#include "VornCapture/OwnWindows.hpp"
#include "VornCapture/ScreenshotTaking.hpp"
#include "VornCapture/ShareableContentCaching.hpp"
#include "VornCapture/WindowServerSnapshot.hpp"

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace spdlog {
class logger;
}

namespace vorn {

class ScreenCaptureConfirmation;

// The object through which every still capture reaches the screen: plans the request on the
// cached scene, takes one picture per display slice (or one window picture) through the
// picture service, composites them and fills the metadata. An actor: its operations run one at
// a time on its strand and suspend while content loads and pictures are awaited, letting other
// operations run in between. Every dependency must outlive the session.
class ScreenCaptureKitSession {
public:
    struct Dependencies {
        std::shared_ptr<ShareableContentCaching> content;
        std::shared_ptr<ScreenshotTaking> screenshots;
        std::shared_ptr<WindowServerSnapshotProviding> windowServer;
        ScreenCaptureConfirmation* confirmation = nullptr; // null: the process-wide one
        std::function<bool()> preflight;                   // empty: ScreenCaptureAccess::isGranted
        std::function<Date()> now;                         // empty: the system clock
    };

    ScreenCaptureKitSession(asio::any_io_executor executor, std::int32_t ownProcessID,
                            Dependencies dependencies);

    std::int32_t ownProcessID() const { return m_ownProcessID; }
    ShareableContentCaching& content() const { return *m_content; }

    // The picture the request asks for. Fails with the mapped VornError (a vanished display or
    // window drops the cached content; permission_denied clears the confirmation), or with
    // CancellationError when the calling task is cancelled.
    asio::awaitable<CapturedImage> capture(CaptureRequest request, OwnWindows ownWindows);

    // The content, reloaded once when one of the given content windows is missing from it; its
    // scene carries the given own windows.
    asio::awaitable<LoadedContent> load(bool forceRefresh, OwnWindows ownWindows);

    // The excluded processes and kept windows of a plan over the content, with clean desk.
    static CleanDeskFilterRules::Result exclusionFilter(const ShareableContent& content,
                                                        const CompositePlan& plan);
    // The filter of one display slice.
    static ContentFilter makeFilter(std::uint32_t displayID, const ShareableContent& content,
                                    const CompositePlan& plan,
                                    const CleanDeskFilterRules::Filter& exclusion);
    static StreamConfiguration baseConfiguration(const CaptureRequest& request);

private:
    using Images = ImageCollector::Images;
    struct Job {
        ContentFilter filter;
        StreamConfiguration configuration;
    };

    asio::awaitable<LoadedContent> loadOnStrand(bool forceRefresh, OwnWindows ownWindows);
    asio::awaitable<CapturedImage> captureOnStrand(CaptureRequest request, OwnWindows ownWindows);
    asio::awaitable<CapturedImage> captureMapped(const CaptureRequest& request,
                                                 const OwnWindows& ownWindows);
    asio::awaitable<std::optional<CapturedImage>>
    speculativeComposite(const CaptureRequest& request, const OwnWindows& ownWindows);
    asio::awaitable<CapturedImage> captureComposite(const CompositePlan& plan,
                                                    const CaptureRequest& request,
                                                    const LoadedContent& loaded,
                                                    const std::optional<WindowInfo>& window);
    asio::awaitable<CapturedImage> captureWindow(const WindowCapturePlan& plan,
                                                 const CaptureRequest& request,
                                                 const LoadedContent& loaded);
    StreamConfiguration makeConfiguration(const DisplaySlice& slice,
                                          const CaptureRequest& request) const;
    asio::awaitable<Images> run(std::vector<Job> jobs);
    static asio::awaitable<Images> wait(std::shared_ptr<ImageCollector> collector);
    void start(const std::vector<Job>& jobs, const std::shared_ptr<ImageCollector>& collector);
    CapturedImage finishComposite(const CompositePlan& plan, platform::Image image,
                                  const CaptureScene& scene,
                                  const std::optional<WindowInfo>& window) const;

    platform::Strand m_strand;
    std::int32_t m_ownProcessID;
    std::shared_ptr<ShareableContentCaching> m_content;
    std::shared_ptr<ScreenshotTaking> m_screenshots;
    std::shared_ptr<WindowServerSnapshotProviding> m_windowServer;
    ScreenCaptureConfirmation& m_confirmation;
    std::function<bool()> m_preflight;
    std::function<Date()> m_now;
    std::shared_ptr<spdlog::logger> m_log;
};

} // namespace vorn
