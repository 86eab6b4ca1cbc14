#include "VornCapture/ScreenCaptureKitSession.hpp"

#include "Platform/Concurrency/CancellationError.hpp"
#include "Platform/Concurrency/Continuation.hpp"
#include "VornCapture/BundleIdentifierMatching.hpp"
#include "VornCapture/CaptureErrorMapper.hpp"
#include "VornCapture/CaptureGeometry.hpp"
#include "VornCapture/CapturePlanner.hpp"
#include "VornCapture/ImageCompositor.hpp"
#include "VornCapture/ScreenCapturePermission.hpp"
#include "VornCapture/VornCaptureModule.hpp"
#include "VornCapture/WindowListing.hpp"
#include "VornCapture/WindowOcclusion.hpp"
#include "VornCore/Identity/VornLog.hpp"
#include "VornCore/VornError.hpp"

#include <asio/this_coro.hpp>
#include <spdlog/logger.h>

#include <algorithm>
#include <cmath>

namespace vorn {
namespace {

void checkCancelled(const asio::cancellation_state& state) { platform::checkCancellation(state); }

bool containsAll(const std::set<std::uint32_t>& ids, const CaptureScene& scene) {
    return std::all_of(ids.begin(), ids.end(),
                       [&](std::uint32_t id) { return scene.window(id).has_value(); });
}

ScreenshotTaking::Completion reporter(std::shared_ptr<ImageCollector> collector,
                                      std::size_t index) {
    return [collector = std::move(collector), index](std::optional<platform::Image> image,
                                                     std::exception_ptr error) {
        collector->report(index, std::move(image), std::move(error));
    };
}

// A failure's short description for the log: a VornError's code, else the error's own words.
std::string describeFailure(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const VornError& vornError) {
        return vornError.code().rawValue();
    } catch (const PlatformError& platformError) {
        return platformError.domain() + " " + std::to_string(platformError.code());
    } catch (const std::exception& other) {
        return other.what();
    } catch (...) {
        return "unknown error";
    }
}

} // namespace

ScreenCaptureKitSession::ScreenCaptureKitSession(asio::any_io_executor executor,
                                                 std::int32_t ownProcessID,
                                                 Dependencies dependencies)
    : m_strand(platform::makeStrand(executor)), m_ownProcessID(ownProcessID),
      m_content(std::move(dependencies.content)),
      m_screenshots(std::move(dependencies.screenshots)),
      m_windowServer(std::move(dependencies.windowServer)),
      m_confirmation(dependencies.confirmation ? *dependencies.confirmation
                                               : ScreenCaptureConfirmation::shared()),
      m_preflight(dependencies.preflight ? std::move(dependencies.preflight)
                                         : std::function<bool()>(ScreenCaptureAccess::isGranted)),
      m_now(dependencies.now ? std::move(dependencies.now) : std::function<Date()>([] {
          return std::chrono::system_clock::now();
      })),
      m_log(VornLog::logger(VornCaptureModule::name)) {}

asio::awaitable<CapturedImage> ScreenCaptureKitSession::capture(CaptureRequest request,
                                                                OwnWindows ownWindows) {
    co_return co_await platform::runOn<CapturedImage>(
        m_strand, captureOnStrand(std::move(request), std::move(ownWindows)));
}

asio::awaitable<CapturedImage> ScreenCaptureKitSession::captureOnStrand(CaptureRequest request,
                                                                        OwnWindows ownWindows) {
    checkCancelled(co_await asio::this_coro::cancellation_state);
    std::exception_ptr failure;
    try {
        co_return co_await captureMapped(request, ownWindows);
    } catch (...) {
        failure = std::current_exception();
    }
    auto mapped = CaptureErrorMapper::map(failure, request.target);
    if (!mapped) {
        // A cancellation passes through as itself, in the form that crosses executors.
        if (platform::isCancellation(failure)) throw platform::CancellationError();
        std::rethrow_exception(failure);
    }
    if (mapped->code() == VornError::Code::windowNotFound ||
        mapped->code() == VornError::Code::displayNotFound)
        m_content->invalidate();
    m_confirmation.note(*mapped);
    throw *mapped;
}

asio::awaitable<LoadedContent> ScreenCaptureKitSession::load(bool forceRefresh,
                                                             OwnWindows ownWindows) {
    co_return co_await platform::runOn<LoadedContent>(
        m_strand, loadOnStrand(forceRefresh, std::move(ownWindows)));
}

asio::awaitable<LoadedContent> ScreenCaptureKitSession::loadOnStrand(bool forceRefresh,
                                                                     OwnWindows ownWindows) {
    auto loaded = co_await m_content->load(forceRefresh);
    // A window the app has just opened is not in older content.
    if (!forceRefresh && !containsAll(ownWindows.content(), loaded.scene))
        loaded = co_await m_content->load(true);
    loaded.scene.ownWindows = std::move(ownWindows);
    co_return loaded;
}

asio::awaitable<CapturedImage>
ScreenCaptureKitSession::captureMapped(const CaptureRequest& request,
                                       const OwnWindows& ownWindows) {
    if (auto image = co_await speculativeComposite(request, ownWindows))
        co_return std::move(*image);

    auto loaded = co_await loadOnStrand(false, ownWindows);
    std::optional<WindowServerSnapshot> snapshot;
    if (const auto* window = std::get_if<CaptureTarget::Window>(&request.target.value())) {
        snapshot = m_windowServer->snapshot(window->id);
        std::optional<ScreenRect> current;
        if (snapshot && snapshot->target) current = snapshot->target->frame;
        if (WindowListing::needsRefresh(loaded.scene.window(window->id), current))
            loaded = co_await loadOnStrand(true, ownWindows);
    } else if (const auto* app = std::get_if<CaptureTarget::App>(&request.target.value())) {
        const std::optional<std::string> wanted = app->bundleIdentifier;
        const bool listed = std::any_of(
            loaded.scene.windows.begin(), loaded.scene.windows.end(), [&](const WindowInfo& w) {
                return BundleIdentifierMatching::matches(w.bundleIdentifier, wanted);
            });
        // The app may have opened its first window since the content was loaded.
        if (!listed) loaded = co_await loadOnStrand(true, ownWindows);
    }
    checkCancelled(co_await asio::this_coro::cancellation_state);

    const auto plan = CapturePlanner::plan(request, loaded.scene);
    if (const auto* composite = std::get_if<CompositePlan>(&plan)) {
        auto image = co_await captureComposite(*composite, request, loaded, std::nullopt);
        checkCancelled(co_await asio::this_coro::cancellation_state);
        co_return image;
    }
    const auto& windowPlan = std::get<WindowCapturePlan>(plan);
    auto image = co_await captureWindow(windowPlan, request, loaded);
    const auto occlusion =
        WindowOcclusion::evaluate(windowPlan.window.id, snapshot, m_ownProcessID, ownWindows);
    auto warnings = occlusion.warnings();
    if (!image.metadata.warnings) image.metadata.warnings.emplace();
    image.metadata.warnings->insert(image.metadata.warnings->end(), warnings.begin(),
                                    warnings.end());
    if (!request.cleanDesk.empty())
        image.metadata.cleanDesk =
            CleanDeskReport::skipping(request.cleanDesk, CleanDeskSkip::windowTarget);
    if (request.crop) {
        auto cut = image.cropped(*request.crop);
        if (!cut)
            throw VornError::invalidArgument("The area to capture is outside window " +
                                             std::to_string(windowPlan.window.id) + ".");
        image = std::move(*cut);
    }
    checkCancelled(co_await asio::this_coro::cancellation_state);
    co_return image;
}

asio::awaitable<std::optional<CapturedImage>>
ScreenCaptureKitSession::speculativeComposite(const CaptureRequest& request,
                                              const OwnWindows& ownWindows) {
    if (!m_confirmation.allowsCapture(m_preflight)) co_return std::nullopt;
    auto entry = m_content->entryStaleByAge();
    if (!entry) co_return std::nullopt;
    const auto& apps = entry->content.applications;
    if (std::none_of(apps.begin(), apps.end(), [&](const ShareableContent::Application& a) {
            return a.processID == m_ownProcessID;
        }))
        co_return std::nullopt;
    if (!containsAll(ownWindows.content(), entry->scene)) co_return std::nullopt;
    entry->scene.ownWindows = ownWindows;

    std::optional<CompositePlan> first;
    try {
        auto plan = CapturePlanner::plan(request, entry->scene);
        if (auto* composite = std::get_if<CompositePlan>(&plan)) first = std::move(*composite);
    } catch (const VornError&) {
    }
    if (!first || CapturePlanner::canUseSystemRectCapture(*first, request) || first->onlyWindowID ||
        first->onlyBundleIdentifier || first->slices.empty())
        co_return std::nullopt;

    const auto exclusion1 = exclusionFilter(entry->content, *first);
    std::vector<Job> jobs;
    for (const auto& slice : first->slices) {
        if (!entry->content.display(slice.displayID)) co_return std::nullopt;
        jobs.push_back({makeFilter(slice.displayID, entry->content, *first, exclusion1.filter),
                        makeConfiguration(slice, request)});
    }
    auto collector = std::make_shared<ImageCollector>(jobs.size());
    start(jobs, collector);

    // The pictures are under way; meanwhile fetch the content they must agree with.
    const auto loaded = co_await loadOnStrand(false, ownWindows);
    std::optional<CompositePlan> second;
    try {
        auto plan = CapturePlanner::plan(request, loaded.scene);
        if (auto* composite = std::get_if<CompositePlan>(&plan)) second = std::move(*composite);
    } catch (const VornError&) {
    }
    bool same = second && *second == *first;
    if (same) {
        const auto exclusion2 = exclusionFilter(loaded.content, *second);
        same = exclusion2.filter == exclusion1.filter && exclusion2.report == exclusion1.report;
    }
    if (!same) {
        collector->cancel();
        m_log->info("Speculative capture dropped: the content changed under it");
        co_return std::nullopt;
    }

    Images images;
    std::exception_ptr failure;
    try {
        images = co_await wait(collector);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (platform::isCancellation(failure)) throw platform::CancellationError();
        m_log->info("Speculative capture failed ({}); capturing again", describeFailure(failure));
        co_return std::nullopt;
    }
    auto result = finishComposite(*second, ImageCompositor::render(*second, images), loaded.scene,
                                  std::nullopt);
    if (!second->cleanDesk.empty()) result.metadata.cleanDesk = exclusion1.report;
    co_return result;
}

asio::awaitable<CapturedImage>
ScreenCaptureKitSession::captureComposite(const CompositePlan& plan, const CaptureRequest& request,
                                          const LoadedContent& loaded,
                                          const std::optional<WindowInfo>& window) {
    if (CapturePlanner::canUseSystemRectCapture(plan, request) &&
        m_screenshots->supportsRectCapture()) {
        auto collector = std::make_shared<ImageCollector>(1);
        m_screenshots->captureImageInRect(plan.screenRect, reporter(collector, 0));
        const auto images = co_await wait(collector);
        const auto& s = plan.screenRect;
        CompositePlan whole{plan.target,
                            s,
                            plan.scale,
                            plan.canvasSize,
                            plan.outputSize,
                            {DisplaySlice{plan.slices.front().displayID,
                                          s,
                                          plan.scale,
                                          s,
                                          {0, 0, s.width, s.height},
                                          plan.canvasSize,
                                          {0, 0, static_cast<double>(plan.canvasSize.width),
                                           static_cast<double>(plan.canvasSize.height)}}},
                            plan.exclusion};
        co_return finishComposite(plan, ImageCompositor::render(whole, images), loaded.scene,
                                  window);
    }

    const auto exclusion = exclusionFilter(loaded.content, plan);
    std::vector<Job> jobs;
    for (const auto& slice : plan.slices) {
        if (!loaded.content.display(slice.displayID))
            throw VornError(VornError::Code::displayNotFound, "Display " +
                                                                  std::to_string(slice.displayID) +
                                                                  " disappeared during capture.");
        jobs.push_back({makeFilter(slice.displayID, loaded.content, plan, exclusion.filter),
                        makeConfiguration(slice, request)});
    }
    const auto images = co_await run(std::move(jobs));
    auto result =
        finishComposite(plan, ImageCompositor::render(plan, images), loaded.scene, window);
    if (!plan.cleanDesk.empty()) result.metadata.cleanDesk = exclusion.report;
    co_return result;
}

asio::awaitable<CapturedImage> ScreenCaptureKitSession::captureWindow(const WindowCapturePlan& plan,
                                                                      const CaptureRequest& request,
                                                                      const LoadedContent& loaded) {
    const auto* window = loaded.content.window(plan.window.id);
    if (!window)
        throw VornError(VornError::Code::windowNotFound,
                        "Window " + std::to_string(plan.window.id) + " is no longer available.");
    ContentFilter filter;
    filter.kind = ContentFilter::Kind::desktopIndependentWindow;
    filter.windowID = plan.window.id;
    const auto geometry = m_screenshots->windowFilterGeometry(*window);
    const double scale = geometry.pointPixelScale > 0 ? geometry.pointPixelScale : plan.scale;
    std::optional<ScreenRect> contentRect;
    if (!geometry.contentRect.isEmpty()) contentRect = geometry.contentRect;

    double w = plan.window.frame.width, h = plan.window.frame.height;
    if (plan.shadow == WindowShadow::include && contentRect) {
        w = contentRect->width;
        h = contentRect->height;
    }
    auto configuration = baseConfiguration(request);
    configuration.size = PixelSize{std::max<std::int64_t>(1, std::llround(scale * w)),
                                   std::max<std::int64_t>(1, std::llround(scale * h))};
    configuration.ignoreShadowsSingleWindow = plan.shadow == WindowShadow::exclude;
    configuration.includeChildWindows = request.includesChildWindows;
    if (request.dynamicRange == CaptureDynamicRange::sdr)
        configuration.colorSpaceName = m_screenshots->displayColorSpaceName(plan.displayID);

    std::vector<Job> jobs;
    jobs.push_back(Job{filter, configuration});
    const auto images = co_await run(std::move(jobs));
    const auto& picture = images.front();
    const PixelSize pictureSize{picture.width(), picture.height()};
    const auto expected = CaptureGeometry::pixelSize({0, 0, w, h}, scale);
    if (WindowImageGeometry::isUndersized(pictureSize, expected) && plan.fallback) {
        m_log->error("Window capture undersized ({}x{}, expected {}x{}); using region fallback",
                     pictureSize.width, pictureSize.height, expected.width, expected.height);
        co_return co_await captureComposite(*plan.fallback, request, loaded, plan.window);
    }
    auto image = ImageCompositor::downscale(picture, plan.maxDimension);
    double nativeScale = static_cast<double>(picture.width()) / w;
    if (!(nativeScale > 0) || !std::isfinite(nativeScale)) nativeScale = scale;
    auto metadata =
        CapturePlanner::metadata(plan, pictureSize, nativeScale, contentRect,
                                 {image.width(), image.height()}, loaded.scene, m_now());
    const bool hdr = isHighDynamicRange(image);
    co_return CapturedImage(std::move(image), std::move(metadata), hdr);
}

CapturedImage
ScreenCaptureKitSession::finishComposite(const CompositePlan& plan, platform::Image image,
                                         const CaptureScene& scene,
                                         const std::optional<WindowInfo>& window) const {
    auto metadata =
        CapturePlanner::metadata(plan, {image.width(), image.height()}, scene, window, m_now());
    const bool hdr = isHighDynamicRange(image);
    return CapturedImage(std::move(image), std::move(metadata), hdr);
}

CleanDeskFilterRules::Result
ScreenCaptureKitSession::exclusionFilter(const ShareableContent& content,
                                         const CompositePlan& plan) {
    const auto& policy = plan.exclusion;
    const auto userExcluded = [&](const std::optional<std::string>& bundle) {
        return bundle &&
               policy.normalizedBundleIDs().contains(BundleIdentifierMatching::normalized(*bundle));
    };
    CleanDeskFilterRules::Filter filter;
    for (const auto& app : content.applications) {
        const auto normalized =
            app.bundleIdentifier ? BundleIdentifierMatching::normalized(*app.bundleIdentifier) : "";
        if (policy.processIDs.contains(app.processID) || userExcluded(app.bundleIdentifier) ||
            (app.bundleIdentifier && policy.ownBundleID() && *policy.ownBundleID() == normalized))
            filter.excludedProcessIDs.insert(app.processID);
    }
    for (const auto& window : content.windows) {
        if (!policy.keptWindowIDs.contains(window.windowID)) continue;
        if (window.owningApplication && userExcluded(window.owningApplication->bundleIdentifier))
            continue;
        filter.keptWindowIDs.insert(window.windowID);
    }
    if (plan.cleanDesk.empty()) return {std::move(filter), {}};
    std::vector<CleanDeskFilterRules::Application> applications;
    for (const auto& app : content.applications)
        applications.push_back({app.processID, app.ruleBundleIdentifier()});
    std::vector<CleanDeskFilterRules::Window> windows;
    for (const auto& window : content.windows)
        windows.push_back({window.windowID,
                           window.owningApplication ? window.owningApplication->processID : -1,
                           window.windowLayer});
    return CleanDeskFilterRules::apply(plan.cleanDesk, filter, applications, windows,
                                       plan.frontmostProcessID);
}

ContentFilter ScreenCaptureKitSession::makeFilter(std::uint32_t displayID,
                                                  const ShareableContent& content,
                                                  const CompositePlan& plan,
                                                  const CleanDeskFilterRules::Filter& exclusion) {
    ContentFilter filter;
    filter.displayID = displayID;
    if (plan.onlyWindowID) {
        filter.kind = ContentFilter::Kind::displayIncludingWindows;
        if (content.window(*plan.onlyWindowID)) filter.windowIDs.insert(*plan.onlyWindowID);
    } else if (plan.onlyBundleIdentifier) {
        filter.kind = ContentFilter::Kind::displayIncludingApplications;
        const auto wanted = BundleIdentifierMatching::normalized(*plan.onlyBundleIdentifier);
        for (const auto& app : content.applications)
            if (app.bundleIdentifier &&
                BundleIdentifierMatching::normalized(*app.bundleIdentifier) == wanted)
                filter.processIDs.insert(app.processID);
    } else {
        filter.kind = ContentFilter::Kind::displayExcludingApplications;
        for (const auto& app : content.applications)
            if (exclusion.excludedProcessIDs.contains(app.processID))
                filter.processIDs.insert(app.processID);
        for (const auto& window : content.windows)
            if (exclusion.keptWindowIDs.contains(window.windowID))
                filter.windowIDs.insert(window.windowID);
    }
    return filter;
}

StreamConfiguration ScreenCaptureKitSession::baseConfiguration(const CaptureRequest& request) {
    StreamConfiguration configuration;
    configuration.pixelFormat = request.dynamicRange == CaptureDynamicRange::hdrIfAvailable
                                    ? StreamConfiguration::PixelFormat::hdrPreset
                                    : StreamConfiguration::PixelFormat::bgra8;
    configuration.showsCursor = request.showsCursor;
    configuration.bestResolution = true;
    configuration.scalesToFit = false;
    return configuration;
}

StreamConfiguration
ScreenCaptureKitSession::makeConfiguration(const DisplaySlice& slice,
                                           const CaptureRequest& request) const {
    auto configuration = baseConfiguration(request);
    configuration.sourceRect = slice.sourceRect;
    configuration.size = slice.capturePixelSize;
    if (request.dynamicRange == CaptureDynamicRange::sdr)
        configuration.colorSpaceName = m_screenshots->displayColorSpaceName(slice.displayID);
    return configuration;
}

void ScreenCaptureKitSession::start(const std::vector<Job>& jobs,
                                    const std::shared_ptr<ImageCollector>& collector) {
    for (std::size_t i = 0; i < jobs.size(); ++i)
        m_screenshots->captureImage(jobs[i].filter, jobs[i].configuration, reporter(collector, i));
}

asio::awaitable<ScreenCaptureKitSession::Images>
ScreenCaptureKitSession::run(std::vector<Job> jobs) {
    auto collector = std::make_shared<ImageCollector>(jobs.size());
    start(jobs, collector);
    co_return co_await wait(std::move(collector));
}

asio::awaitable<ScreenCaptureKitSession::Images>
ScreenCaptureKitSession::wait(std::shared_ptr<ImageCollector> collector) {
    // Cancelling the waiting task ends the wait at once; the collector then ignores the
    // pictures still arriving.
    auto install = [collector](platform::Continuation<Images> continuation) {
        collector->install(std::move(continuation));
    };
    co_return co_await platform::withContinuation<Images>(std::move(install));
}

} // namespace vorn
