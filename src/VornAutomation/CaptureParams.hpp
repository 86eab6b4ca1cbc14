#pragma once

#include "VornAutomation/ContextPacket.hpp"
#include "VornAutomation/SaveCopy.hpp"
#include "VornAutomation/WireEnum.hpp"
#include "VornAutomation/WireMessageHash.hpp"

#include "VornCore/Capture/CaptureTarget.hpp"
#include "VornCore/Capture/CleanDeskItem.hpp"
#include "VornCore/Geometry/ScreenRect.hpp"
#include "VornCore/Image/ImageFormat.hpp"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class JSONReader;

// What a capture, a scrolling capture or a recording is taken of.
enum class CaptureTargetKind { display, window, region, app, device };

template <>
struct WireEnumTraits<CaptureTargetKind> {
    static constexpr RawValueTable<CaptureTargetKind, 5> rawValues{{
        {CaptureTargetKind::display, "display"},
        {CaptureTargetKind::window, "window"},
        {CaptureTargetKind::region, "region"},
        {CaptureTargetKind::app, "app"},
        {CaptureTargetKind::device, "device"},
    }};
};

inline constexpr std::array<CaptureTargetKind, 5> allCaptureTargetKinds{
    CaptureTargetKind::display, CaptureTargetKind::window, CaptureTargetKind::region,
    CaptureTargetKind::app, CaptureTargetKind::device};

template <>
struct WireEnumTraits<ImageFormat> {
    static constexpr const RawValueTable<ImageFormat, 6>& rawValues = imageFormatRawValues;
};

// The params of "capture", also what an image source's fresh capture, a scrolling capture and a
// recording's start check their target with. Fields the chosen target does not use are ignored,
// except deviceID and settleMs. Decoding checks JSON types only; resolvedTarget() checks values.
struct CaptureParams {
    // The one connected device, accepted by the device listing in any capitalisation.
    static constexpr std::string_view onlyDevice = "only";

    std::optional<SaveCopyRequest> saveTo = std::nullopt;
    CaptureTargetKind target = CaptureTargetKind::display;
    std::optional<std::uint32_t> id = std::nullopt; // display id or window number
    std::optional<ScreenRect> rect = std::nullopt;  // for region, in global screen points
    std::optional<std::string> bundleIdentifier = std::nullopt;
    std::optional<std::int64_t> maxDimension = std::nullopt;
    std::optional<ImageFormat> format = std::nullopt;
    std::optional<double> quality = std::nullopt;
    std::optional<std::vector<ContextInclude>> include = std::nullopt;
    std::optional<bool> inlineImage = std::nullopt; // "inline" on the wire
    std::optional<std::string> collectionID = std::nullopt;
    std::optional<bool> saveToPhotos = std::nullopt;
    std::optional<std::string> photosAlbum = std::nullopt;
    std::optional<bool> cleanDesk = std::nullopt;
    std::optional<std::vector<CleanDeskItem>> cleanDeskItems = std::nullopt;
    std::optional<std::string> deviceID = std::nullopt;
    std::optional<std::int64_t> settleMs = std::nullopt;

    bool wantsInline() const { return inlineImage.value_or(false); }

    // The target to capture, or none for the main display. Throws invalid_argument naming the
    // first inconsistent field; never fails on a field the chosen target does not use.
    std::optional<CaptureTarget> resolvedTarget() const;

    bool operator==(const CaptureParams&) const = default;
    nlohmann::ordered_json toJSON() const;
    static CaptureParams fromJSON(const JSONReader& in);
};

// Which desktop clutter a capture, user capture, scrolling capture or recording hides.
namespace CleanDeskRequest {
// On when the flag is true, or, without a flag, when a list is given (an empty one too). On with
// a list: the listed items; on without one: the user's chosen items; off: none.
std::set<CleanDeskItem> items(std::optional<bool> cleanDesk,
                              const std::optional<std::vector<CleanDeskItem>>& items,
                              const std::set<CleanDeskItem>& userItems);
} // namespace CleanDeskRequest

template <>
inline constexpr bool isWireMessage<CaptureParams> = true;

} // namespace vorn
