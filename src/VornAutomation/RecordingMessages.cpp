#include "VornAutomation/RecordingMessages.hpp"

#include "VornAutomation/WireCoding.hpp"

#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/Text/StringCatalogue.hpp"
#include "VornCore/Text/StringKeys.hpp"
#include "VornCore/VornError.hpp"

namespace vorn {
namespace {

[[noreturn]] void refuse(StringKey message) {
    throw VornError::invalidArgument(StringCatalogue::text(message));
}

constexpr std::string_view autoRedact = "auto_redact";

} // namespace

void RecordStartParams::validate() const {
    if (target == CaptureTargetKind::app)
        throw VornError(VornError::Code::unsupported,
                        StringCatalogue::text(strings::recordAppTargetUnsupported));
    // The capture rule sees only what a recording shares with a capture; the handler resolves
    // the target again when it records.
    CaptureParams{.target = target, .id = id, .rect = rect, .deviceID = deviceID}.resolvedTarget();
    if (target == CaptureTargetKind::device) {
        if (fps && (*fps < 1 || *fps > 60)) refuse(strings::recordDeviceFpsRange);
        if (cursorSeparately.value_or(false)) refuse(strings::recordDeviceCursorSeparately);
        if (draw.value_or(false)) refuse(strings::recordDeviceDraw);
        if (cleanDesk.value_or(false) || cleanDeskItems) refuse(strings::captureDeviceCleanDesk);
    }
    if (fps && (*fps < 1 || *fps > 120)) refuse(strings::recordFpsRange);
    // Written so that NaN fails too.
    if (maxDurationSeconds && !(*maxDurationSeconds > 0))
        refuse(strings::recordMaxDurationNotPositive);
}

nlohmann::ordered_json RecordStartParams::toJSON() const {
    nlohmann::ordered_json out = {{"target", jsonFrom(target)}};
    putIfPresent(out, "id", id);
    putIfPresent(out, "rect", rect);
    putIfPresent(out, "fps", fps);
    putIfPresent(out, "audio", audio);
    putIfPresent(out, "showInputs", showInputs);
    putIfPresent(out, "maxDurationSeconds", maxDurationSeconds);
    putIfPresent(out, "cursorSeparately", cursorSeparately);
    putIfPresent(out, "draw", draw);
    putIfPresent(out, "cleanDesk", cleanDesk);
    putIfPresent(out, "cleanDeskItems", cleanDeskItems);
    putIfPresent(out, "deviceID", deviceID);
    return out;
}

RecordStartParams RecordStartParams::fromJSON(const JSONReader& in) {
    return {.target = in.required<CaptureTargetKind>("target"),
            .id = in.optional<std::uint32_t>("id"),
            .rect = in.optional<ScreenRect>("rect"),
            .fps = in.optional<std::int64_t>("fps"),
            .audio = in.optional<bool>("audio"),
            .showInputs = in.optional<bool>("showInputs"),
            .maxDurationSeconds = in.optional<double>("maxDurationSeconds"),
            .cursorSeparately = in.optional<bool>("cursorSeparately"),
            .draw = in.optional<bool>("draw"),
            .cleanDesk = in.optional<bool>("cleanDesk"),
            .cleanDeskItems = in.optional<std::vector<CleanDeskItem>>("cleanDeskItems"),
            .deviceID = in.optional<std::string>("deviceID")};
}

nlohmann::ordered_json RecordStartResult::toJSON() const {
    nlohmann::ordered_json out = {{"recordingID", recordingID},
                                  {"startedAt", WireCoding::encodeDate(startedAt)}};
    putIfPresent(out, "cleanDesk", cleanDesk);
    return out;
}

RecordStartResult RecordStartResult::fromJSON(const JSONReader& in) {
    return {.recordingID = in.required<std::string>("recordingID"),
            .startedAt = in.required<Date>("startedAt"),
            .cleanDesk = in.optional<CleanDeskReport>("cleanDesk")};
}

nlohmann::ordered_json RecordStopParams::toJSON() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    putIfPresent(out, "saveTo", saveTo);
    putIfPresent(out, "recordingID", recordingID);
    putIfPresent(out, "maxKeyframes", maxKeyframes);
    putIfPresent(out, "keyframeMaxDimension", keyframeMaxDimension);
    putIfPresent(out, "inline", inlineImage);
    putIfPresent(out, "export", exportOptions);
    return out;
}

RecordStopParams RecordStopParams::fromJSON(const JSONReader& in) {
    return {.saveTo = in.optional<SaveCopyRequest>("saveTo"),
            .recordingID = in.optional<std::string>("recordingID"),
            .maxKeyframes = in.optional<std::int64_t>("maxKeyframes"),
            .keyframeMaxDimension = in.optional<std::int64_t>("keyframeMaxDimension"),
            .inlineImage = in.optional<bool>("inline"),
            .exportOptions = in.optional<RecordExportParams>("export")};
}

nlohmann::ordered_json Keyframe::toJSON() const {
    return {{"timestamp", timestamp}, {"image", image.toJSON()}};
}

Keyframe Keyframe::fromJSON(const JSONReader& in) {
    return {.timestamp = in.required<double>("timestamp"),
            .image = in.required<ImageResult>("image")};
}

std::optional<std::string> RecordStopResult::auditOutputPath() const {
    if (videoPath) return videoPath;
    if (exportResult) return exportResult->path;
    if (!keyframes.empty()) return keyframes.front().image.path;
    return eventLogPath;
}

std::optional<std::string> RecordStopResult::saveCopySourcePath() const {
    if (exportResult) return exportResult->path;
    return videoPath;
}

std::optional<std::string> RecordStopResult::saveCopySkippedReason() const {
    if (saveCopySourcePath()) return std::nullopt;
    const auto& withheld = StringCatalogue::text(strings::saveCopyVideoWithheldAutoRedact);
    if (videoWithheldReason == autoRedact) return withheld;
    if (exportWithheldReason)
        return *exportWithheldReason == autoRedact ? withheld : *exportWithheldReason;
    if (videoWithheldReason) return videoWithheldReason;
    return StringCatalogue::text(strings::saveCopyNoVideo);
}

nlohmann::ordered_json RecordStopResult::toJSON() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    putIfPresent(out, "savedTo", savedTo);
    out["recordingID"] = recordingID;
    putIfPresent(out, "videoPath", videoPath);
    out["mimeType"] = mimeType;
    out["durationSeconds"] = durationSeconds;
    out["pixelSize"] = pixelSize.toJSON();
    putIfPresent(out, "eventLogPath", eventLogPath);
    out["keyframes"] = jsonFrom(keyframes);
    putIfPresent(out, "videoWithheldReason", videoWithheldReason);
    putIfPresent(out, "export", exportResult);
    putIfPresent(out, "exportWithheldReason", exportWithheldReason);
    putIfPresent(out, "sourceVideoPath", sourceVideoPath);
    putIfPresent(out, "finishingFailedReason", finishingFailedReason);
    putIfPresent(out, "stoppedEarlyReason", stoppedEarlyReason);
    putIfPresent(out, "drawingCount", drawingCount);
    putIfPresent(out, "drawingsPath", drawingsPath);
    return out;
}

RecordStopResult RecordStopResult::fromJSON(const JSONReader& in) {
    return {.savedTo = in.optional<SavedCopy>("savedTo"),
            .recordingID = in.required<std::string>("recordingID"),
            .videoPath = in.optional<std::string>("videoPath"),
            .mimeType = in.required<std::string>("mimeType"),
            .durationSeconds = in.required<double>("durationSeconds"),
            .pixelSize = in.required<PixelSize>("pixelSize"),
            .eventLogPath = in.optional<std::string>("eventLogPath"),
            .keyframes = in.required<std::vector<Keyframe>>("keyframes"),
            .videoWithheldReason = in.optional<std::string>("videoWithheldReason"),
            .exportResult = in.optional<RecordExportResult>("export"),
            .exportWithheldReason = in.optional<std::string>("exportWithheldReason"),
            .sourceVideoPath = in.optional<std::string>("sourceVideoPath"),
            .finishingFailedReason = in.optional<std::string>("finishingFailedReason"),
            .stoppedEarlyReason = in.optional<std::string>("stoppedEarlyReason"),
            .drawingCount = in.optional<std::int64_t>("drawingCount"),
            .drawingsPath = in.optional<std::string>("drawingsPath")};
}

} // namespace vorn
