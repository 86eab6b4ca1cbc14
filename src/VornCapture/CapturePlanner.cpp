#include "VornCapture/CapturePlanner.hpp"

#include "VornCapture/BundleIdentifierMatching.hpp"
#include "VornCapture/CaptureGeometry.hpp"
#include "VornCapture/CaptureText.hpp"
#include "VornCore/Image/ImageDownscaler.hpp"
#include "VornCore/Text/DecimalText.hpp"
#include "VornCore/Text/StringKeys.hpp"
#include "VornCore/VornError.hpp"

#include <cmath>
#include <string>
#include <type_traits>

namespace vorn::CapturePlanner {
namespace {

VornError noDisplays() {
    return VornError(VornError::Code::displayNotFound, "No displays are available to capture.");
}

CapturePlan planWindow(const CaptureRequest& request, const CaptureScene& scene,
                       const ExclusionPolicy& exclusion, std::uint32_t id) {
    const auto window = scene.window(id);
    if (!window)
        throw VornError(VornError::Code::windowNotFound,
                        "No window with id " + std::to_string(id) + ".");
    if (exclusion.excludes(*window)) {
        std::string message = "Window " + std::to_string(id) + " belongs to an excluded app";
        if (window->bundleIdentifier) message += " (" + *window->bundleIdentifier + ")";
        throw VornError(VornError::Code::excludedByPolicy, message + ".");
    }
    if (!CaptureGeometry::isValid(window->frame))
        throw VornError(VornError::Code::windowNotFound,
                        "Window " + std::to_string(id) + " has an empty frame.");
    const auto display = scene.bestDisplay(window->frame);
    if (!display) throw noDisplays();
    std::optional<CompositePlan> fallback;
    try {
        fallback = composite(request.target, window->frame, scene, exclusion, std::nullopt, id,
                             request.maxDimension);
    } catch (const VornError&) {
        // Without a fallback an undersized window picture is simply used as it is.
    }
    return WindowCapturePlan{*window,
                             display->id,
                             display->scale,
                             CaptureGeometry::pixelSize(window->frame, display->scale),
                             request.windowShadow,
                             request.maxDimension,
                             std::move(fallback)};
}

CapturePlan planApp(const CaptureRequest& request, const CaptureScene& scene,
                    const ExclusionPolicy& exclusion, const std::string& bundleIdentifier) {
    const std::optional<std::string> wanted = bundleIdentifier;
    std::vector<WindowInfo> windows;
    for (const auto& window : scene.windows)
        if (BundleIdentifierMatching::matches(window.bundleIdentifier, wanted))
            windows.push_back(window);
    bool excluded = exclusion.excludes(wanted);
    for (const auto& window : windows) excluded = excluded || exclusion.excludes(window);
    if (excluded)
        throw VornError(VornError::Code::excludedByPolicy,
                        bundleIdentifier + " is an excluded app.");
    std::vector<ScreenRect> frames;
    for (const auto& window : windows)
        if (window.isOnScreen && window.layer == 0 && CaptureGeometry::isValid(window.frame))
            frames.push_back(window.frame);
    const auto bounds = CaptureGeometry::unionOf(frames);
    if (!bounds)
        throw VornError(VornError::Code::appNotRunning,
                        bundleIdentifier + " has no on-screen windows.");
    return composite(request.target, *bounds, scene, exclusion, bundleIdentifier, std::nullopt,
                     request.maxDimension);
}

} // namespace

CapturePlan plan(const CaptureRequest& request, const CaptureScene& scene) {
    if (request.maxDimension && *request.maxDimension <= 0)
        throw VornError::invalidArgument("max_dimension must be greater than 0 (got " +
                                         std::to_string(*request.maxDimension) + ").");
    if (scene.displays.empty()) throw noDisplays();
    const ExclusionPolicy exclusion(request.excludedBundleIDs, request.excludeOwnApp, scene);

    return std::visit(
        [&](const auto& target) -> CapturePlan {
            using T = std::decay_t<decltype(target)>;
            if constexpr (std::is_same_v<T, CaptureTarget::Display>) {
                const auto display = scene.display(target.id);
                if (!display)
                    throw VornError(VornError::Code::displayNotFound,
                                    "No display with id " + std::to_string(target.id) + ".");
                auto out = composite(request.target, display->frame, scene, exclusion, std::nullopt,
                                     std::nullopt, request.maxDimension);
                out.applyCleanDesk(request.cleanDesk, scene);
                return out;
            } else if constexpr (std::is_same_v<T, CaptureTarget::Window>) {
                return planWindow(request, scene, exclusion, target.id);
            } else if constexpr (std::is_same_v<T, CaptureTarget::Region>) {
                if (!CaptureGeometry::isValid(target.rect))
                    throw VornError::invalidArgument(
                        "Region must have a positive, finite size (got " +
                        shortestDecimal(target.rect.width) + "x" +
                        shortestDecimal(target.rect.height) + ").");
                auto out = composite(request.target, target.rect, scene, exclusion, std::nullopt,
                                     std::nullopt, request.maxDimension);
                out.applyCleanDesk(request.cleanDesk, scene);
                return out;
            } else if constexpr (std::is_same_v<T, CaptureTarget::App>) {
                return planApp(request, scene, exclusion, target.bundleIdentifier);
            } else {
                throw VornError::unsupported(StringCatalogue::text(strings::deviceNotOnScreen));
            }
        },
        request.target.value());
}

CompositePlan composite(const CaptureTarget& target, const ScreenRect& rect,
                        const CaptureScene& scene, const ExclusionPolicy& exclusion,
                        const std::optional<std::string>& only,
                        std::optional<std::uint32_t> onlyWindowID,
                        std::optional<std::int64_t> maxDimension) {
    const auto canvas = CaptureGeometry::regionCanvas(rect, scene.displays);
    if (!canvas) {
        for (const auto& display : scene.displays)
            if (CaptureGeometry::intersection(display.frame, rect))
                throw VornError::invalidArgument(
                    "Region is smaller than one pixel after clipping.");
        throw VornError::invalidArgument(
            "Region " + shortestDecimal(rect.x) + "," + shortestDecimal(rect.y) + " " +
            shortestDecimal(rect.width) + "x" + shortestDecimal(rect.height) +
            " does not intersect any display.");
    }
    const auto& c = canvas->screenRect;
    const double s = canvas->scale;
    std::vector<DisplaySlice> slices;
    for (const auto& display : canvas->displays) {
        const auto area = CaptureGeometry::intersection(c, display.frame);
        if (!area) continue;
        const auto& d = display.frame;
        slices.push_back(DisplaySlice{
            display.id,
            d,
            display.scale,
            *area,
            {area->x - d.x, area->y - d.y, area->width, area->height},
            CaptureGeometry::pixelSize(*area, display.scale),
            {std::round((area->x - c.x) * s), std::round((area->y - c.y) * s),
             static_cast<double>(CaptureGeometry::pixels(area->width, s)),
             static_cast<double>(CaptureGeometry::pixels(area->height, s))},
        });
    }
    std::vector<std::uint32_t> masked;
    for (const auto& window : scene.windows) {
        if (!window.isOnScreen || !CaptureGeometry::intersection(window.frame, c)) continue;
        if (exclusion.excludes(window) ||
            (only && !BundleIdentifierMatching::matches(window.bundleIdentifier, only)) ||
            (onlyWindowID && *onlyWindowID != window.id))
            masked.push_back(window.id);
    }
    PixelSize outputSize = canvas->pixelSize;
    if (maxDimension && *maxDimension >= 1)
        outputSize = ImageDownscaler::fittedSize(outputSize, *maxDimension);
    return CompositePlan{target,
                         c,
                         s,
                         canvas->pixelSize,
                         outputSize,
                         std::move(slices),
                         exclusion,
                         only,
                         onlyWindowID,
                         std::move(masked),
                         {},
                         std::nullopt};
}

bool canUseSystemRectCapture(const CompositePlan& plan, const CaptureRequest& request) {
    return std::holds_alternative<CaptureTarget::Region>(plan.target.value()) &&
           plan.exclusion.processIDs.empty() && plan.exclusion.normalizedBundleIDs().empty() &&
           !plan.exclusion.ownBundleID() && !plan.onlyBundleIdentifier && !plan.onlyWindowID &&
           plan.cleanDesk.empty() && !request.showsCursor &&
           request.dynamicRange == CaptureDynamicRange::sdr;
}

CaptureMetadata metadata(const CompositePlan& plan, const PixelSize& deliveredSize,
                         const CaptureScene& scene, const std::optional<WindowInfo>& window,
                         Date capturedAt) {
    const double x = static_cast<double>(deliveredSize.width) / plan.screenRect.width;
    const double y = static_cast<double>(deliveredSize.height) / plan.screenRect.height;
    CaptureMetadata out(plan.target, plan.screenRect.origin(), x, deliveredSize, capturedAt,
                        scene.frontmostBundleIdentifier(), window);
    out.setScales(x, y);
    return out;
}

CaptureMetadata metadata(const WindowCapturePlan& plan, const PixelSize& nativeSize,
                         double nativeScale, const std::optional<ScreenRect>& contentRect,
                         const PixelSize& deliveredSize, const CaptureScene& scene,
                         Date capturedAt) {
    const auto origin =
        WindowImageGeometry::origin(plan.window.frame, contentRect, nativeSize, nativeScale);
    double fx = 1, fy = 1;
    if (nativeSize.width >= 1 && nativeSize.height >= 1) {
        fx = static_cast<double>(deliveredSize.width) / static_cast<double>(nativeSize.width);
        fy = static_cast<double>(deliveredSize.height) / static_cast<double>(nativeSize.height);
    }
    CaptureMetadata out(CaptureTarget::window(plan.window.id), origin, nativeScale * fx,
                        deliveredSize, capturedAt, scene.frontmostBundleIdentifier(), plan.window);
    out.setScales(nativeScale * fx, nativeScale * fy);
    return out;
}

} // namespace vorn::CapturePlanner
