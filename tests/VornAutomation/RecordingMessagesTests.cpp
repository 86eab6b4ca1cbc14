#include "WireMessageSamples.hpp"

#include "VornAutomation/RecordExportParams.hpp"
#include "VornAutomation/RecordingMessages.hpp"
#include "VornAutomation/WireCoding.hpp"

#include "Support/VornErrorExpectations.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace vorn {
namespace {

using Kind = CaptureTargetKind;
using Export = RecordExportParams;
const double nan = std::numeric_limits<double>::quiet_NaN();

TEST(RecordExportParamsTest, ValidateReportsTheFirstFaultInOrder) {
    struct Case {
        const char* name;
        Export params;
        const char* message;
    };
    const Case cases[] = {
        {"codec in capitals", {.codec = "H264"}, "export.codec must be hevc or h264"},
        {"codec before fps", {.codec = "vp9", .fps = 0}, "export.codec must be hevc or h264"},
        {"quality", {.quality = "best"}, "export.quality must be low, medium or high"},
        {"trimStart below 0", {.trimStart = -0.5}, "export.trimStart must be 0 or more"},
        {"trimStart before a bad cut",
         {.trimStart = -1, .cuts = std::vector<RecordExportCut>{{3, 3}}},
         "export.trimStart must be 0 or more"},
        {"trimStart NaN", {.trimStart = nan}, "export.trimStart must be 0 or more"},
        {"trimEnd equal", {.trimStart = 5, .trimEnd = 5}, "export.trimEnd must be after trimStart"},
        {"trimEnd 0 alone", {.trimEnd = 0}, "export.trimEnd must be after trimStart"},
        {"empty cut",
         {.cuts = std::vector<RecordExportCut>{{1, 2}, {3, 3}}},
         "each export cut needs 0 <= start < end"},
        {"negative cut",
         {.cuts = std::vector<RecordExportCut>{{-1, 2}}},
         "each export cut needs 0 <= start < end"},
        {"gif fps 51",
         {.format = Export::Format::gif, .fps = 51},
         "export.fps must be between 1 and 50"},
        {"gif fps 0",
         {.format = Export::Format::gif, .fps = 0},
         "export.fps must be between 1 and 50"},
        {"fps 121", {.fps = 121}, "export.fps must be between 1 and 120"},
        {"mp4 fps 0",
         {.format = Export::Format::mp4, .fps = 0},
         "export.fps must be between 1 and 120"},
        {"scale 0", {.scale = 0}, "export.scale must be in 0 < scale <= 1"},
        {"scale 1.5", {.scale = 1.5}, "export.scale must be in 0 < scale <= 1"},
        {"maxWidth 15", {.maxWidth = 15}, "export.maxWidth must be at least 16"},
        {"zoomScale 1.2", {.zoomScale = 1.2}, "export.zoomScale must be between 1.25 and 4"},
        {"zoomHold 0.4",
         {.zoomHoldSeconds = 0.4},
         "export.zoomHoldSeconds must be between 0.5 and 5"},
        {"webcam position",
         {.webcamPosition = "center"},
         "export.webcamPosition must be top_left, top_right, bottom_left or bottom_right"},
        {"square webcam",
         {.webcamShape = "square"},
         "export.webcamShape must be circle or rounded_rectangle"},
        {"Medium webcam",
         {.webcamSize = "Medium"},
         "export.webcamSize must be small, medium or large"},
        {"cursorScale 4.1", {.cursorScale = 4.1}, "export.cursorScale must be between 0.5 and 4"},
        {"cursorSmoothing 1.1",
         {.cursorSmoothing = 1.1},
         "export.cursorSmoothing must be between 0 and 1"},
        {"cursorSmoothing NaN",
         {.cursorSmoothing = nan},
         "export.cursorSmoothing must be between 0 and 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::expectVornError([&] { c.params.validate(); }, VornError::Code::invalidArgument,
                              c.message);
    }
}

TEST(RecordExportParamsTest, AcceptsTheBoundsAndOptionsThatDoNotApply) {
    const Export valid[] = {
        {},
        {.codec = "h264", .trimStart = 0, .trimEnd = 5.01},
        {.trimStart = 5,
         .trimEnd = 5.01,
         .cuts = std::vector<RecordExportCut>{{1, 4}, {2, 3}, {100, 200}}},
        {.format = Export::Format::gif,
         .codec = "hevc",
         .quality = "high",
         .fps = 50,
         .audio = true},
        {.fps = 120,
         .scale = 1,
         .maxWidth = 16,
         .zoomScale = 1.25,
         .zoomHoldSeconds = 0.5,
         .cursorScale = 0.5,
         .cursorSmoothing = 0},
        {.zoomScale = 4,
         .zoomHoldSeconds = 5,
         .webcam = false,
         .webcamPosition = "bottom_left",
         .webcamShape = "rounded_rectangle",
         .webcamSize = "small",
         .cursorScale = 4,
         .cursorSmoothing = 1},
    };
    for (const auto& params : valid) EXPECT_NO_THROW(params.validate());
}

TEST(RecordStartParamsTest, ValidateReportsTheFirstFaultWithItsCode) {
    struct Case {
        const char* name;
        RecordStartParams params;
        VornError::Code code;
        const char* message;
    };
    const auto invalid = VornError::Code::invalidArgument;
    const Case cases[] = {
        {"app before fps",
         {.target = Kind::app, .fps = 0},
         VornError::Code::unsupported,
         "recording an app target is not supported"},
        {"window without id", {.target = Kind::window}, invalid, "target window needs id"},
        {"region of width 0",
         {.target = Kind::region, .rect = ScreenRect{0, 0, 0, 5}},
         invalid,
         "rect must have a positive, finite size"},
        {"deviceID on a display before fps",
         {.fps = 0, .deviceID = ""},
         invalid,
         "deviceID and settleMs are only for target device"},
        {"device fps 61",
         {.target = Kind::device, .fps = 61},
         invalid,
         "fps must be between 1 and 60 for a device"},
        {"device fps 0 before draw",
         {.target = Kind::device, .fps = 0, .draw = true},
         invalid,
         "fps must be between 1 and 60 for a device"},
        {"device pointer",
         {.target = Kind::device, .cursorSeparately = true},
         invalid,
         "cursorSeparately doesn't apply to a device: it has no pointer"},
        {"device drawing",
         {.target = Kind::device, .draw = true},
         invalid,
         "draw doesn't apply to a device: screen_draw draws on the computer's screen"},
        {"device clean desk",
         {.target = Kind::device, .cleanDeskItems = std::vector<CleanDeskItem>{}},
         invalid,
         "cleanDesk is for the computer's screen, not a device"},
        {"display fps 121", {.fps = 121}, invalid, "fps must be between 1 and 120"},
        {"display fps 0", {.fps = 0}, invalid, "fps must be between 1 and 120"},
        {"duration 0", {.maxDurationSeconds = 0}, invalid, "maxDurationSeconds must be positive"},
        {"duration NaN",
         {.maxDurationSeconds = nan},
         invalid,
         "maxDurationSeconds must be positive"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::expectVornError([&] { c.params.validate(); }, c.code, c.message);
    }
    const RecordStartParams valid[] = {
        {},
        {.target = Kind::window, .id = 3, .rect = ScreenRect{}},
        {.target = Kind::region, .rect = ScreenRect{-100, -50, 10, 10}},
        {.target = Kind::device,
         .fps = 60,
         .cursorSeparately = false,
         .draw = false,
         .cleanDesk = false,
         .deviceID = "   "},
        {.fps = 120, .maxDurationSeconds = 1000},
        {.maxDurationSeconds = 0.5},
    };
    for (const auto& params : valid) EXPECT_NO_THROW(params.validate());
}

RecordStopResult stopped() {
    return {
        .recordingID = "R1", .mimeType = "video/mp4", .durationSeconds = 3, .pixelSize = {4, 4}};
}

TEST(RecordStopResultTest, NamesTheFirstFileForTheAuditAndTheSavedCopy) {
    auto result = stopped();
    EXPECT_EQ(auditOutputPath(result), std::nullopt);
    result.eventLogPath = "/r/events.jsonl";
    EXPECT_EQ(auditOutputPath(result), "/r/events.jsonl");
    result.keyframes = {Keyframe{.timestamp = 1, .image = samples::minimalImage()}};
    EXPECT_EQ(auditOutputPath(result), samples::minimalImage().path);
    result.exportResult = RecordExportResult{.path = "/r/export.gif"};
    EXPECT_EQ(auditOutputPath(result), "/r/export.gif");
    EXPECT_EQ(saveCopySourcePath(result), "/r/export.gif");
    result.videoPath = "/r/video.mp4";
    EXPECT_EQ(auditOutputPath(result), "/r/video.mp4");
    EXPECT_EQ(saveCopySourcePath(result), "/r/export.gif");
    EXPECT_EQ(saveCopySkippedReason(result), std::nullopt);
}

TEST(RecordStopResultTest, SaysWhyNothingCouldBeCopied) {
    const std::string withheld = "the video was withheld because the user's auto-redact is on "
                                 "(videos can't be redacted), so there was nothing to save";
    struct Case {
        std::optional<std::string> video;
        std::optional<std::string> exported;
        std::string expected;
    };
    const Case cases[] = {
        {"auto_redact", "too_long", withheld},
        {std::nullopt, "auto_redact", withheld},
        {"policy", "export_failed", "export_failed"},
        {"policy", std::nullopt, "policy"},
        {std::nullopt, std::nullopt, "the recording produced no video file"},
    };
    for (const auto& c : cases) {
        auto result = stopped();
        result.videoWithheldReason = c.video;
        result.exportWithheldReason = c.exported;
        EXPECT_EQ(saveCopySkippedReason(result), c.expected);
    }
}

TEST(RecordingMessagesTest, DecodesWhatEachRecordRequires) {
    EXPECT_EQ(WireCoding::decode<RecordStopParams>("{}"), RecordStopParams{});
    EXPECT_EQ(WireCoding::encode(stopped()).find(R"("keyframes":[])") != std::string::npos, true);
    for (
        const auto& fault : std::initializer_list<std::function<void()>>{
            [] { WireCoding::decode<RecordStartParams>("{}"); },
            [] { WireCoding::decode<RecordStopParams>(R"({"export":{"format":"webm"}})"); },
            [] {
                WireCoding::decode<RecordExportResult>(
                    R"({"path":"/a","mimeType":"image/gif","durationSeconds":1,"pixelSize":{"width":1,"height":1},"fps":1,"frameCount":1})");
            },
            [] { WireCoding::decode<RecordExportCut>(R"({"start":1})"); },
        })
        test::expectVornError(fault, VornError::Code::invalidArgument);
}

} // namespace
} // namespace vorn
