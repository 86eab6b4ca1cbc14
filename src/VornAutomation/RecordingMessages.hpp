#pragma once

#include "VornAutomation/AuditableResult.hpp"
#include "VornAutomation/AutomationMethod.hpp"
#include "VornAutomation/CaptureParams.hpp"
#include "VornAutomation/ImageResult.hpp"
#include "VornAutomation/RecordExportParams.hpp"
#include "VornAutomation/SavableResult.hpp"
#include "VornAutomation/SaveCopy.hpp"
#include "VornAutomation/WireMessageHash.hpp"

#include "VornCore/Capture/CleanDeskItem.hpp"
#include "VornCore/Capture/CleanDeskReport.hpp"
#include "VornCore/Geometry/PixelSize.hpp"
#include "VornCore/Geometry/ScreenRect.hpp"
#include "VornCore/JSON/JSONCodingOptions.hpp"

#include <nlohmann/json_fwd.hpp>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

class JSONReader;

// The params of "record_start". Absent fields are the recording handler's to fill.
struct RecordStartParams {
    CaptureTargetKind target = CaptureTargetKind::display;
    std::optional<std::uint32_t> id = std::nullopt;
    std::optional<ScreenRect> rect = std::nullopt;
    std::optional<std::int64_t> fps = std::nullopt;
    std::optional<bool> audio = std::nullopt;
    std::optional<bool> showInputs = std::nullopt; // carried unchanged, no effect
    std::optional<double> maxDurationSeconds = std::nullopt;
    std::optional<bool> cursorSeparately = std::nullopt;
    std::optional<bool> draw = std::nullopt;
    std::optional<bool> cleanDesk = std::nullopt;
    std::optional<std::vector<CleanDeskItem>> cleanDeskItems = std::nullopt;
    std::optional<std::string> deviceID = std::nullopt;

    // Throws unsupported for the app target, else invalid_argument for the first fault: the
    // target's own, then what a device cannot do, then the frame rate and the duration.
    void validate() const;

    bool operator==(const RecordStartParams&) const = default;
    nlohmann::ordered_json toJSON() const;
    static RecordStartParams fromJSON(const JSONReader& in);
};

struct RecordStartResult {
    std::string recordingID{};
    Date startedAt{};
    std::optional<CleanDeskReport> cleanDesk = std::nullopt;

    bool operator==(const RecordStartResult&) const = default;
    nlohmann::ordered_json toJSON() const;
    static RecordStartResult fromJSON(const JSONReader& in);
};

// The params of "record_stop". The handler enforces the ranges; the export has its own check.
struct RecordStopParams {
    // The longest the handler spends drawing the pointer or the drawings into a finished copy.
    static constexpr std::chrono::seconds finishingTimeLimit{120};

    std::optional<SaveCopyRequest> saveTo = std::nullopt;
    std::optional<std::string> recordingID = std::nullopt; // absent: this client's latest
    std::optional<std::int64_t> maxKeyframes = std::nullopt;
    std::optional<std::int64_t> keyframeMaxDimension = std::nullopt;
    std::optional<bool> inlineImage = std::nullopt;                 // "inline" on the wire
    std::optional<RecordExportParams> exportOptions = std::nullopt; // "export" on the wire

    bool operator==(const RecordStopParams&) const = default;
    nlohmann::ordered_json toJSON() const;
    static RecordStopParams fromJSON(const JSONReader& in);
};

// One still of a recording.
struct Keyframe {
    double timestamp = 0; // seconds from the start
    ImageResult image;

    bool operator==(const Keyframe&) const = default;
    nlohmann::ordered_json toJSON() const;
    static Keyframe fromJSON(const JSONReader& in);
};

struct RecordStopResult {
    std::optional<SavedCopy> savedTo = std::nullopt;
    std::string recordingID{};
    std::optional<std::string> videoPath = std::nullopt; // absent when withheld
    std::string mimeType{};
    double durationSeconds = 0;
    PixelSize pixelSize{};
    std::optional<std::string> eventLogPath = std::nullopt;
    std::vector<Keyframe> keyframes{}; // written even when empty
    std::optional<std::string> videoWithheldReason = std::nullopt;
    std::optional<RecordExportResult> exportResult = std::nullopt; // "export" on the wire
    std::optional<std::string> exportWithheldReason = std::nullopt;
    std::optional<std::string> sourceVideoPath = std::nullopt;
    std::optional<std::string> finishingFailedReason = std::nullopt;
    std::optional<std::string> stoppedEarlyReason = std::nullopt;
    std::optional<std::int64_t> drawingCount = std::nullopt;
    std::optional<std::string> drawingsPath = std::nullopt;

    // The first file there is: the video, the export, the first still, the event log.
    std::optional<std::string> auditOutputPath() const;
    // The export when there is one, else the video.
    std::optional<std::string> saveCopySourcePath() const;
    // Why nothing can be copied, told so that an agent knows whether asking again could help.
    std::optional<std::string> saveCopySkippedReason() const;

    bool operator==(const RecordStopResult&) const = default;
    nlohmann::ordered_json toJSON() const;
    static RecordStopResult fromJSON(const JSONReader& in);
};

static_assert(AuditableResult<RecordStopResult> && SavableResult<RecordStopResult>);

namespace Methods {
struct RecordStart {
    using Params = RecordStartParams;
    using Result = RecordStartResult;
    static constexpr AutomationMethod method = AutomationMethod::recordStart;
};
struct RecordStop {
    using Params = RecordStopParams;
    using Result = RecordStopResult;
    static constexpr AutomationMethod method = AutomationMethod::recordStop;
};
} // namespace Methods

template <>
inline constexpr bool isWireMessage<RecordStartParams> = true;
template <>
inline constexpr bool isWireMessage<RecordStartResult> = true;
template <>
inline constexpr bool isWireMessage<RecordStopParams> = true;
template <>
inline constexpr bool isWireMessage<Keyframe> = true;
template <>
inline constexpr bool isWireMessage<RecordStopResult> = true;

} // namespace vorn
