#include "VornAutomation/CaptureScrollingParams.hpp"

#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/Text/StringCatalogue.hpp"
#include "VornCore/Text/StringKeys.hpp"
#include "VornCore/VornError.hpp"

namespace vorn {
namespace {

[[noreturn]] void refuse(StringKey message) {
    throw VornError::invalidArgument(StringCatalogue::text(message));
}

bool outside(const std::optional<std::int64_t>& value, std::int64_t low, std::int64_t high) {
    return value && (*value < low || *value > high);
}

} // namespace

std::optional<CaptureTarget> CaptureScrollingParams::resolvedTarget() const {
    if (target == CaptureTargetKind::app)
        throw VornError(VornError::Code::unsupported,
                        StringCatalogue::text(strings::scrollingAppTargetUnsupported));
    if (outside(maxHeight, minimumMaxHeight, defaultMaxHeight))
        refuse(strings::scrollingMaxHeightRange);
    if (outside(maxLength, minimumMaxHeight, defaultMaxHeight))
        refuse(strings::scrollingMaxLengthRange);
    if (maxLength && maxHeight && *maxLength != *maxHeight)
        refuse(strings::scrollingLengthLimitsDiffer);
    if (outside(maxSteps, minimumMaxSteps, maximumMaxSteps))
        refuse(strings::scrollingMaxStepsRange);
    // Written so that NaN fails too.
    if (timeoutSeconds && !(*timeoutSeconds > 0 && *timeoutSeconds <= maximumTimeoutSeconds))
        refuse(strings::scrollingTimeoutRange);
    if (maxWidth && *maxWidth < 16) refuse(strings::scrollingMaxWidthTooSmall);
    // The capture rule sees only what a scrolling capture shares with a capture, so a device
    // resolves to the one attached device.
    return CaptureParams{.target = target, .id = id, .rect = rect, .quality = quality}
        .resolvedTarget();
}

nlohmann::ordered_json CaptureScrollingParams::toJSON() const {
    nlohmann::ordered_json out = {{"target", jsonFrom(target)}};
    putIfPresent(out, "id", id);
    putIfPresent(out, "rect", rect);
    putIfPresent(out, "mode", mode);
    putIfPresent(out, "maxHeight", maxHeight);
    putIfPresent(out, "maxSteps", maxSteps);
    putIfPresent(out, "timeoutSeconds", timeoutSeconds);
    putIfPresent(out, "maxWidth", maxWidth);
    putIfPresent(out, "format", format);
    putIfPresent(out, "quality", quality);
    putIfPresent(out, "inline", inlineImage);
    putIfPresent(out, "collectionID", collectionID);
    putIfPresent(out, "cleanDesk", cleanDesk);
    putIfPresent(out, "cleanDeskItems", cleanDeskItems);
    putIfPresent(out, "snapToScrollArea", snapToScrollArea);
    putIfPresent(out, "axis", axis);
    putIfPresent(out, "maxLength", maxLength);
    return out;
}

CaptureScrollingParams CaptureScrollingParams::fromJSON(const JSONReader& in) {
    return {.target = in.required<CaptureTargetKind>("target"),
            .id = in.optional<std::uint32_t>("id"),
            .rect = in.optional<ScreenRect>("rect"),
            .mode = in.optional<CaptureScrollingMode>("mode"),
            .maxHeight = in.optional<std::int64_t>("maxHeight"),
            .maxSteps = in.optional<std::int64_t>("maxSteps"),
            .timeoutSeconds = in.optional<double>("timeoutSeconds"),
            .maxWidth = in.optional<std::int64_t>("maxWidth"),
            .format = in.optional<ImageFormat>("format"),
            .quality = in.optional<double>("quality"),
            .inlineImage = in.optional<bool>("inline"),
            .collectionID = in.optional<std::string>("collectionID"),
            .cleanDesk = in.optional<bool>("cleanDesk"),
            .cleanDeskItems = in.optional<std::vector<CleanDeskItem>>("cleanDeskItems"),
            .snapToScrollArea = in.optional<bool>("snapToScrollArea"),
            .axis = in.optional<CaptureScrollingAxis>("axis"),
            .maxLength = in.optional<std::int64_t>("maxLength")};
}

} // namespace vorn
