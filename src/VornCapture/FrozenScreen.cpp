#include "VornCapture/FrozenScreen.hpp"

#include "VornCapture/BundleIdentifierMatching.hpp"
#include "VornCapture/CaptureGeometry.hpp"
#include "VornCapture/CapturePlanner.hpp"
#include "VornCapture/CaptureScene.hpp"
#include "VornCapture/DesktopTargetDetector.hpp"
#include "VornCapture/ExclusionPolicy.hpp"
#include "VornCapture/ImageCompositor.hpp"
#include "VornCore/JSON/RawValues.hpp"
#include "VornCore/VornError.hpp"

#include <algorithm>
#include <chrono>

namespace vorn {
namespace {

constexpr RawValueTable<FrozenScreen::Variant, 3> variantRawValues{{
    {FrozenScreen::Variant::clean, "clean"},
    {FrozenScreen::Variant::desktopKept, "desktopKept"},
    {FrozenScreen::Variant::asIs, "asIs"},
}};

std::set<CleanDeskItem> without(const std::set<CleanDeskItem>& items,
                                const std::set<CleanDeskItem>& removed) {
    std::set<CleanDeskItem> out;
    for (const auto item : items)
        if (!removed.contains(item)) out.insert(item);
    return out;
}

std::optional<std::size_t> indexOf(const std::vector<DisplayInfo>& displays, std::uint32_t id) {
    for (std::size_t i = 0; i < displays.size(); ++i)
        if (displays[i].id == id) return i;
    return std::nullopt;
}

} // namespace

std::string_view rawValue(FrozenScreen::Variant variant) {
    return rawValueIn(variantRawValues, variant);
}

std::optional<FrozenScreen::Variant> frozenScreenVariantFromRawValue(std::string_view raw) {
    return caseFromRawValue(variantRawValues, raw);
}

CaptureRequest FrozenScreen::displayRequest(std::uint32_t displayID,
                                            const CaptureSettings& settings,
                                            std::set<CleanDeskItem> items) {
    return CaptureRequest(CaptureTarget::display(displayID), settings.showsCursor,
                          WindowShadow::exclude, settings.excludedBundleIDs, settings.excludeOwnApp,
                          settings.dynamicRange, std::nullopt, true, std::nullopt,
                          std::move(items));
}

bool FrozenScreen::hasCleanDeskVariants() const {
    return !cleanDesk.empty() && variants.contains(Variant::asIs);
}

FrozenScreen::Variant FrozenScreen::resolved(Variant variant) const {
    switch (variant) {
    case Variant::clean:
        return Variant::clean;
    case Variant::desktopKept:
        if (variants.contains(Variant::desktopKept)) return Variant::desktopKept;
        return variants.contains(Variant::asIs) ? Variant::asIs : Variant::clean;
    case Variant::asIs:
        return variants.contains(Variant::asIs) ? Variant::asIs : Variant::clean;
    }
    return Variant::clean;
}

const std::vector<CapturedImage>& FrozenScreen::framesOf(Variant variant) const {
    const auto actual = resolved(variant);
    if (actual == Variant::clean) return frames;
    return variants.at(actual);
}

std::set<CleanDeskItem> FrozenScreen::items(Variant variant) const {
    switch (resolved(variant)) {
    case Variant::clean:
        return cleanDesk;
    case Variant::desktopKept:
        return without(cleanDesk, DesktopTargetDetector::keptForDesktop());
    case Variant::asIs:
        return {};
    }
    return cleanDesk;
}

FrozenScreen FrozenScreen::adding(Variant variant, std::vector<CapturedImage> pictures) const {
    FrozenScreen copy = *this;
    if (variant == Variant::clean || pictures.size() != displays.size()) return copy;
    copy.variants.insert_or_assign(variant, std::move(pictures));
    return copy;
}

std::optional<CapturedImage> FrozenScreen::image(std::uint32_t displayID, Variant variant) const {
    const auto index = indexOf(displays, displayID);
    if (!index) return std::nullopt;
    return framesOf(variant).at(*index);
}

std::optional<CleanDeskReport> FrozenScreen::cleanDeskReport(Variant variant,
                                                             std::string_view skippedReason) const {
    if (cleanDesk.empty()) return std::nullopt;
    CleanDeskReport base;
    if (!frames.empty() && frames.front().metadata.cleanDesk) {
        base = *frames.front().metadata.cleanDesk;
    } else {
        base.applied.assign(cleanDesk.begin(), cleanDesk.end()); // a set walks in item order
    }
    const auto leftVisible = without(cleanDesk, items(variant));
    return base.movingToSkipped(leftVisible, skippedReason);
}

CapturedImage FrozenScreen::crop(const ScreenRect& rect, std::optional<std::int64_t> maxDimension,
                                 Variant variant, std::string_view skippedReason) const {
    if (!CaptureGeometry::isValid(rect))
        throw VornError::invalidArgument("Region must have a positive, finite size.");
    if (maxDimension && *maxDimension <= 0)
        throw VornError::invalidArgument("max_dimension must be greater than 0 (got " +
                                         std::to_string(*maxDimension) + ").");

    // Planned as a live region capture, but over the frozen displays alone.
    CaptureScene scene;
    scene.displays = displays;
    scene.ownProcessID = -1;
    const ExclusionPolicy exclusion(BundleIdentifierMatching::normalized(std::set<std::string>{}),
                                    {}, {});
    const auto plan = CapturePlanner::composite(CaptureTarget::region(rect), rect, scene, exclusion,
                                                std::nullopt, std::nullopt, maxDimension);
    const auto& pictures = framesOf(variant);
    std::vector<platform::Image> sliceImages;
    bool isHDR = false;
    for (const auto& slice : plan.slices) {
        const auto index = indexOf(displays, slice.displayID);
        if (!index)
            throw VornError(VornError::Code::displayNotFound,
                            "Display " + std::to_string(slice.displayID) + " was not frozen.");
        const auto& picture = pictures.at(*index);
        isHDR = isHDR || picture.isHDR;
        sliceImages.push_back(ImageCompositor::crop(picture.image, slice));
    }
    auto rendered = ImageCompositor::render(plan, sliceImages);

    const PixelSize size{rendered.width(), rendered.height()};
    const double x = static_cast<double>(size.width) / plan.screenRect.width;
    const double y = static_cast<double>(size.height) / plan.screenRect.height;
    // The moment of the freeze: the clean pictures', whichever variant served the pixels.
    Date capturedAt = std::chrono::system_clock::now();
    if (!frames.empty()) {
        capturedAt = frames.front().metadata.capturedAt;
        for (const auto& frame : frames)
            capturedAt = std::min(capturedAt, frame.metadata.capturedAt);
    }
    std::optional<std::string> frontmost;
    if (!frames.empty()) frontmost = frames.front().metadata.frontmostBundleIdentifier;
    CaptureMetadata metadata(plan.target, plan.screenRect.origin(), x, size, capturedAt,
                             std::move(frontmost), std::nullopt);
    metadata.setScales(x, y);
    metadata.cleanDesk = cleanDeskReport(variant, skippedReason);
    return CapturedImage(std::move(rendered), std::move(metadata), isHDR);
}

} // namespace vorn
