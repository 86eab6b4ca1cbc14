#include "VornAutomation/CaptureParams.hpp"

#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/Text/StringCatalogue.hpp"
#include "VornCore/Text/StringKeys.hpp"
#include "VornCore/VornError.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cmath>

namespace vorn {
namespace {

[[noreturn]] void refuse(StringKey message) {
    throw VornError::invalidArgument(StringCatalogue::text(message));
}

// Unicode space separators and the tab; line breaks are not horizontal and stay.
bool isHorizontalSpace(UChar32 c) { return c == '\t' || u_charType(c) == U_SPACE_SEPARATOR; }

std::string trimmedHorizontally(std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t start = 0;
    while (start < length) {
        std::int32_t next = start;
        UChar32 c = 0;
        U8_NEXT(bytes, next, length, c);
        if (!isHorizontalSpace(c)) break;
        start = next;
    }
    std::int32_t end = length;
    while (end > start) {
        std::int32_t previous = end;
        UChar32 c = 0;
        U8_PREV(bytes, start, previous, c);
        if (!isHorizontalSpace(c)) break;
        end = previous;
    }
    return std::string(
        text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
}

std::optional<CaptureTarget> resolvedDeviceTarget(const CaptureParams& params) {
    if (params.settleMs && (*params.settleMs < 0 || *params.settleMs > 1000))
        refuse(strings::captureSettleMsRange);
    if (params.include &&
        std::ranges::find(*params.include, ContextInclude::ax) != params.include->end())
        refuse(strings::captureDeviceHasNoAXTree);
    if (params.cleanDesk.value_or(false) || params.cleanDeskItems)
        refuse(strings::captureDeviceCleanDesk);
    auto id = trimmedHorizontally(params.deviceID.value_or(""));
    if (id.empty()) id = CaptureParams::onlyDevice;
    return CaptureTarget::device(std::move(id));
}

} // namespace

std::optional<CaptureTarget> CaptureParams::resolvedTarget() const {
    if (maxDimension && *maxDimension < 16) refuse(strings::maxDimensionTooSmall);
    // Written so that NaN fails too.
    if (quality && !(*quality >= 0 && *quality <= 1)) refuse(strings::qualityRange);
    if (photosAlbum && !saveToPhotos.value_or(false))
        refuse(strings::capturePhotosAlbumNeedsSaveToPhotos);
    if (target == CaptureTargetKind::device) return resolvedDeviceTarget(*this);

    if (deviceID || settleMs) refuse(strings::captureDeviceFieldsOnlyForDevice);
    switch (target) {
    case CaptureTargetKind::display:
        if (!id) return std::nullopt;
        return CaptureTarget::display(*id);
    case CaptureTargetKind::window:
        if (!id) refuse(strings::captureWindowNeedsID);
        return CaptureTarget::window(*id);
    case CaptureTargetKind::region: {
        if (!rect) refuse(strings::captureRegionNeedsRect);
        const auto& r = *rect;
        if (!(r.width > 0 && r.height > 0) || !std::isfinite(r.width) || !std::isfinite(r.height) ||
            !std::isfinite(r.x) || !std::isfinite(r.y))
            refuse(strings::captureRectSize);
        return CaptureTarget::region(r);
    }
    case CaptureTargetKind::app:
        if (!bundleIdentifier || bundleIdentifier->empty())
            refuse(strings::captureAppNeedsBundleIdentifier);
        return CaptureTarget::app(*bundleIdentifier);
    case CaptureTargetKind::device:
        break;
    }
    return std::nullopt;
}

nlohmann::ordered_json CaptureParams::toJSON() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    putIfPresent(out, "saveTo", saveTo);
    out["target"] = jsonFrom(target);
    putIfPresent(out, "id", id);
    putIfPresent(out, "rect", rect);
    putIfPresent(out, "bundleIdentifier", bundleIdentifier);
    putIfPresent(out, "maxDimension", maxDimension);
    putIfPresent(out, "format", format);
    putIfPresent(out, "quality", quality);
    putIfPresent(out, "include", include);
    putIfPresent(out, "inline", inlineImage);
    putIfPresent(out, "collectionID", collectionID);
    putIfPresent(out, "saveToPhotos", saveToPhotos);
    putIfPresent(out, "photosAlbum", photosAlbum);
    putIfPresent(out, "cleanDesk", cleanDesk);
    putIfPresent(out, "cleanDeskItems", cleanDeskItems);
    putIfPresent(out, "deviceID", deviceID);
    putIfPresent(out, "settleMs", settleMs);
    return out;
}

CaptureParams CaptureParams::fromJSON(const JSONReader& in) {
    return {.saveTo = in.optional<SaveCopyRequest>("saveTo"),
            .target = in.required<CaptureTargetKind>("target"),
            .id = in.optional<std::uint32_t>("id"),
            .rect = in.optional<ScreenRect>("rect"),
            .bundleIdentifier = in.optional<std::string>("bundleIdentifier"),
            .maxDimension = in.optional<std::int64_t>("maxDimension"),
            .format = in.optional<ImageFormat>("format"),
            .quality = in.optional<double>("quality"),
            .include = in.optional<std::vector<ContextInclude>>("include"),
            .inlineImage = in.optional<bool>("inline"),
            .collectionID = in.optional<std::string>("collectionID"),
            .saveToPhotos = in.optional<bool>("saveToPhotos"),
            .photosAlbum = in.optional<std::string>("photosAlbum"),
            .cleanDesk = in.optional<bool>("cleanDesk"),
            .cleanDeskItems = in.optional<std::vector<CleanDeskItem>>("cleanDeskItems"),
            .deviceID = in.optional<std::string>("deviceID"),
            .settleMs = in.optional<std::int64_t>("settleMs")};
}

std::set<CleanDeskItem>
CleanDeskRequest::items(std::optional<bool> cleanDesk,
                        const std::optional<std::vector<CleanDeskItem>>& items,
                        const std::set<CleanDeskItem>& userItems) {
    const bool on = cleanDesk.value_or(items.has_value());
    if (!on) return {};
    if (items) return {items->begin(), items->end()};
    return userItems;
}

} // namespace vorn
