#include "VornCapture/LiveCaptureProvider.hpp"

#include "Platform/Concurrency/CancellationError.hpp"
#include "VornCapture/WindowListing.hpp"
#include "VornCapture/X11CaptureSupport.hpp"
#include "VornCapture/X11ScreenshotTaker.hpp"
#include "VornCapture/X11ShareableContentSource.hpp"
#include "VornCore/Identity/ProductIdentity.hpp"

#include <unistd.h>

namespace vorn {
namespace {

std::exception_ptr passCancellation(std::exception_ptr error) {
    if (platform::isCancellation(error))
        return std::make_exception_ptr(platform::CancellationError());
    return error;
}

} // namespace

LiveCaptureProvider::LiveCaptureProvider(asio::any_io_executor executor, Dependencies d)
    : m_history(std::move(d.history)), m_ownWindowCatalog(std::move(d.ownWindows)),
      m_availability(std::move(d.sessionState)), m_signature(std::move(d.signature)),
      m_preflight(d.preflight ? d.preflight
                              : std::function<bool()>(ScreenCaptureAccess::isGranted)),
      m_confirmation(d.confirmation ? *d.confirmation : ScreenCaptureConfirmation::shared()) {
    const std::int32_t ownProcessID = d.ownProcessID > 0 ? d.ownProcessID : ::getpid();
    if (d.noteDisplayChanges) {
        m_noteDisplayChanges = std::move(d.noteDisplayChanges);
    } else {
        auto detector = std::make_shared<X11DisplayChangeDetector>(
            X11DisplayChangeDetector::MonitorReader{}, d.reconfiguration);
        m_noteDisplayChanges = [detector] { detector->check(); };
    }
    if (!d.windowServer) d.windowServer = std::make_shared<LiveWindowServerSnapshot>();
    ShareableContentCache::Dependencies content;
    content.source = d.contentSource ? std::move(d.contentSource)
                                     : std::make_shared<X11ShareableContentSource>();
    content.windowServer = d.windowServer;
    content.confirmation = &m_confirmation;
    content.monitor = d.reconfiguration;
    content.preflight = m_preflight;
    m_cache = std::make_shared<ShareableContentCache>(d.cachePolicy, ownProcessID,
                                                      d.ownBundleIdentifier, std::move(content));
    ScreenCaptureKitSession::Dependencies session;
    session.content = m_cache;
    session.screenshots =
        d.screenshots ? std::move(d.screenshots) : std::make_shared<X11ScreenshotTaker>();
    session.windowServer = std::move(d.windowServer);
    session.confirmation = &m_confirmation;
    session.preflight = m_preflight;
    m_session = std::make_unique<ScreenCaptureKitSession>(std::move(executor), ownProcessID,
                                                          std::move(session));
}

std::shared_ptr<LiveCaptureProvider>
LiveCaptureProvider::makeDefault(asio::any_io_executor executor,
                                 const platform::UserFolders& folders,
                                 std::shared_ptr<OwnWindowCataloging> ownWindows) {
    Dependencies d;
    d.cachePolicy = ShareableContentCachePolicy{2};
    d.history = std::make_shared<UserDefaultsPermissionRequestHistory>(
        UserDefaultsPermissionRequestHistory::defaultKey(), folders);
    d.sessionState = std::make_shared<LiveScreenSessionState>();
    d.signature = std::make_shared<ScreenRecordingSignatureTracker>(
        ScreenRecordingSignatureTracker::defaultFileURL(folders),
        std::make_shared<LiveSigningIdentity>());
    d.ownWindows = std::move(ownWindows);
    d.windowServer = std::make_shared<LiveWindowServerSnapshot>();
    d.ownBundleIdentifier = ProductIdentity::bundleIdentifier();
    return std::make_shared<LiveCaptureProvider>(std::move(executor), std::move(d));
}

asio::awaitable<ScreenCapturePermission> LiveCaptureProvider::permissionStatus() {
    co_return ScreenCaptureAccess::status(
        *m_history, [this] { return m_confirmation.allowsCapture(m_preflight); });
}

asio::awaitable<std::vector<DisplayInfo>> LiveCaptureProvider::displays() {
    std::vector<DisplayInfo> list;
    std::exception_ptr failure;
    m_noteDisplayChanges();
    try {
        list = co_await m_cache->displays();
        if (list.empty()) list = (co_await m_session->load(true, OwnWindows::none)).scene.displays;
    } catch (...) {
        failure = passCancellation(std::current_exception());
    }
    if (failure) std::rethrow_exception(m_availability.explain(failure, std::nullopt));
    if (list.empty()) m_availability.checkDisplays(list);
    co_return list;
}

asio::awaitable<OwnWindows> LiveCaptureProvider::ownWindows() {
    if (!m_ownWindowCatalog) co_return OwnWindows::none;
    co_return co_await m_ownWindowCatalog->ownWindows();
}

asio::awaitable<std::vector<WindowInfo>> LiveCaptureProvider::windows(WindowListOptions options) {
    const auto own = co_await ownWindows();
    m_noteDisplayChanges();
    std::optional<LoadedContent> loaded;
    std::exception_ptr failure;
    try {
        loaded = co_await m_session->load(false, own);
    } catch (...) {
        failure = passCancellation(std::current_exception());
    }
    if (failure) std::rethrow_exception(m_availability.explain(failure, std::nullopt));
    const auto& scene = loaded->scene;
    co_return WindowListing::filter(scene.windows, options, scene.ownProcessID,
                                    scene.ownBundleIdentifier, own);
}

asio::awaitable<CapturedImage> LiveCaptureProvider::capture(CaptureRequest request) {
    m_noteDisplayChanges();
    std::optional<ScreenRect> windowFrame;
    if (const auto* window = std::get_if<CaptureTarget::Window>(&request.target.value())) {
        try {
            const auto loaded = co_await m_session->load(false, OwnWindows::none);
            if (const auto found = loaded.scene.window(window->id)) windowFrame = found->frame;
        } catch (...) {
            // The session reports the failure itself when it captures.
            if (platform::isCancellation(std::current_exception()))
                throw platform::CancellationError();
        }
    }
    const auto displayID = m_availability.displayID(request.target, windowFrame);
    if (const auto reason = m_availability.unavailableReason(displayID))
        throw ScreenAvailability::error(*reason);

    const auto own = co_await ownWindows();
    std::exception_ptr failure;
    try {
        auto image = co_await m_session->capture(std::move(request), own);
        if (m_signature) m_signature->recordSuccess();
        co_return image;
    } catch (...) {
        failure = passCancellation(std::current_exception());
    }
    if (platform::isCancellation(failure)) std::rethrow_exception(failure);
    // The screen may have locked between the check and the capture.
    if (m_availability.unavailableReason(displayID)) m_cache->invalidate();
    std::rethrow_exception(m_availability.explain(failure, displayID));
}

asio::awaitable<void> LiveCaptureProvider::invalidate() {
    m_cache->invalidate();
    co_return;
}

asio::awaitable<void> LiveCaptureProvider::prewarm() {
    if (!m_preflight() && !m_confirmation.isConfirmed()) co_return;
    m_noteDisplayChanges();
    try {
        co_await m_session->load(false, OwnWindows::none);
    } catch (...) {
        if (platform::isCancellation(std::current_exception())) throw platform::CancellationError();
    }
}

} // namespace vorn
