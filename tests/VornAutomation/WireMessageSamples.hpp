#pragma once

#include "VornAutomation/AnnotateResult.hpp"
#include "VornAutomation/CaptureResult.hpp"
#include "VornAutomation/HelloMessages.hpp"
#include "VornAutomation/ImageSource.hpp"
#include "VornAutomation/RecordExportParams.hpp"
#include "VornAutomation/TargetSpec.hpp"

#include <chrono>

// Sample message records with every field set or with the required ones alone, shared by the
// golden files and the other message tests.
namespace vorn::samples {

inline Date date(std::int64_t milliseconds) {
    return Date(std::chrono::milliseconds(milliseconds));
}

// 2026-12-16T16:10:34.123Z
inline Date capturedAt() { return date(1797437434123); }

inline CaptureMetadata metadata() {
    return CaptureMetadata(CaptureTarget::window(42), ScreenPoint{100, 50}, 2, PixelSize{640, 400},
                           capturedAt(), std::string("org.example.Editor"));
}

inline ActorSummary agent() { return {.kind = "agent", .name = "Claude", .isYou = true}; }

inline LibraryItemSummary fullItem() {
    return {.id = "0F8E2D5C-7A1B-4C3D-9E8F-112233445566",
            .title = "Notes — draft",
            .capturedAt = capturedAt(),
            .appName = "Editor",
            .bundleIdentifier = "org.example.Editor",
            .path = "/home/ada/.local/share/Kivvo/Library/a.png",
            .thumbnailPath = "/home/ada/.cache/Kivvo/thumbs/a.png",
            .snippet = "the quarterly report",
            .highlights = std::vector<SnippetHighlight>{{4, 9}},
            .kind = "screenshot",
            .windowTitle = "Notes — draft",
            .pixelSize = PixelSize{640, 400},
            .durationSeconds = 1.5,
            .tags = std::vector<std::string>{},
            .favorite = false,
            .metadata = metadata(),
            .ocrState = "done",
            .itemID = "0F8E2D5C-7A1B-4C3D-9E8F-112233445566",
            .revision = 2,
            .origin = "agent_capture",
            .createdBy = agent(),
            .updatedAt = date(1797437500000),
            .derivedFrom = "11111111-2222-3333-4444-555555555555",
            .collectionIDs = std::vector<std::string>{"AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE"},
            .note = "Q3 numbers",
            .noteSnippet = "Q3 numbers",
            .noteHighlights = std::vector<SnippetHighlight>{}};
}

inline CollectionEntryInfo fullEntry() {
    return {.id = "E1",
            .itemID = "0F8E2D5C-7A1B-4C3D-9E8F-112233445566",
            .position = 3,
            .label = "Before",
            .addedAt = capturedAt(),
            .addedBy = {.kind = "user", .name = "user", .isYou = false},
            .collectionID = "AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE",
            .excluded = true,
            .item = LibraryItemSummary{.id = "0F8E2D5C-7A1B-4C3D-9E8F-112233445566",
                                       .capturedAt = capturedAt()}};
}

inline ContextPacket fullContext() {
    UINode button{.role = "AXButton", .title = "Save"};
    UINode root{.role = "AXWindow", .title = "Notes", .children = {button}};
    return {
        .frontmostApp =
            AppInfo{.name = "Editor", .bundleIdentifier = "org.example.Editor", .processID = 4242},
        .windows = std::vector<WindowInfo>{WindowInfo{.id = 42,
                                                      .title = "Notes",
                                                      .appName = "Editor",
                                                      .bundleIdentifier = "org.example.Editor",
                                                      .processID = 4242,
                                                      .frame = {100, 50, 320, 200},
                                                      .layer = 0,
                                                      .isOnScreen = true}},
        .ocr = std::vector<OCRBox>{{.text = "Quarterly report",
                                    .confidence = 0.5,
                                    .rect = {10, 20, 300, 24},
                                    .screenRect = ScreenRect{105, 60, 150, 12}}},
        .axTree = root,
        .axTreeTruncated = false,
        .axTreeError = ContextIssue("permission_denied", "Accessibility is off.")};
}

inline ImageResult minimalImage() {
    return {.path = "/tmp/kivvo/capture-1.png",
            .mimeType = "image/png",
            .pixelSize = {640, 400},
            .metadata = metadata()};
}

inline ImageResult fullImage() {
    auto image = minimalImage();
    image.base64 = "iVBORw0KGgo=";
    image.id = "capture-1";
    image.byteBudget = ImageByteBudget::Report{.maxBytes = 100000,
                                               .byteCount = 81234,
                                               .format = ImageFormat::jpeg,
                                               .quality = 0.75,
                                               .pixelSize = {640, 400},
                                               .originalPixelSize = {1280, 800},
                                               .reencoded = true,
                                               .attempts = 2};
    return image;
}

inline CaptureParams fullCaptureParams() {
    return {.saveTo = SaveCopyRequest{.path = "/home/ada/Pictures/", .overwrite = true},
            .target = CaptureTargetKind::region,
            .id = 7,
            .rect = ScreenRect{-800, 0, 400, 300},
            .bundleIdentifier = "org.example.Editor",
            .maxDimension = 1600,
            .format = ImageFormat::jpeg,
            .quality = 0.75,
            .include = std::vector<ContextInclude>{ContextInclude::ocr, ContextInclude::windows},
            .inlineImage = true,
            .collectionID = "AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE",
            .saveToPhotos = true,
            .photosAlbum = "Agent shots",
            .cleanDesk = true,
            .cleanDeskItems = std::vector<CleanDeskItem>{CleanDeskItem::dock},
            .deviceID = "iPad",
            .settleMs = 250};
}

inline CaptureResult fullCaptureResult() {
    CaptureResult result(
        fullImage(), fullContext(),
        std::vector<Redaction>{{.rect = {1, 2, 3, 4}, .kind = "email", .source = "text"}},
        "0F8E2D5C-7A1B-4C3D-9E8F-112233445566", fullEntry(),
        std::vector<CaptureWarning>{CaptureWarning::windowPartlyCovered(0.5)},
        PhotosSaveInfo{.saved = true,
                       .album = "Agent shots",
                       .reason = "album_missing",
                       .message = "Saved without the album."});
    result.savedTo = SavedCopy{.path = "/home/ada/Pictures/capture-1.png",
                               .folder = "/home/ada/Pictures",
                               .overwritten = true};
    result.cleanDesk = CleanDeskReport{.applied = {CleanDeskItem::dock},
                                       .skipped = {{CleanDeskItem::widgets, "not_available"}}};
    result.device =
        DeviceCaptureInfo{.id = "00008110-0001", .name = "iPad", .streamSize = {1668, 2388}};
    result.source = "usb_stream";
    result.compressed = true;
    return result;
}

inline HelloResult fullHello() {
    HelloResult hello{
        .appName = "Kivvo Studio",
        .appVersion = "1.0",
        .methods = {"hello", "capture"},
        .capabilities = {"inline_images", "context_packet"},
        .grantedScopes = {ConsentScope::capture},
        .client = ClientIdentity{.pid = 4242, .uid = 1000, .displayName = "kivvo"},
        .permissions = std::vector<AppPermissionStatus>{{.name = "screen_recording",
                                                         .status = "granted",
                                                         .required = true,
                                                         .lastGoodAt = capturedAt()}},
        .screen = AppScreenState{.available = false,
                                 .reason = "screen_locked",
                                 .message = "The screen is locked.",
                                 .wakesDisplayForAgents = true},
        .setup = SetupFacts{.screenRecordingGranted = true, .signing = CodeSigningKind::adHoc},
        .saveFolders = std::vector<std::string>{"/home/ada/Pictures"}};
    hello.devices = AppDeviceState{.cabled = 1, .visible = 1, .optInOn = false};
    return hello;
}

inline AnnotateParams fullAnnotateParams() {
    AnnotateParams params{
        .source = ImageSource::agentCapture("capture-1"),
        .document = JSONValue(JSONValue::Object{
            {"items", JSONValue::Array{JSONValue(JSONValue::Object{{"kind", "arrow"}})}}}),
        .format = ImageFormat::png,
        .inlineImage = false,
        .maxDimension = 2000,
        .quality = 0.9,
        .allowUnappliedRedactions = true,
        .specPixelSize = PixelSize{1280, 800},
        .insert = std::vector<AnnotateInsert>{{.path = "/tmp/logo.png",
                                               .rect = PixelRect{10, 10, 64, 64},
                                               .opacity = 0.5,
                                               .rotation = -45}}};
    params.saveTo = SaveCopyRequest{.path = "/home/ada/Pictures"};
    return params;
}

inline AnnotatedItem fullAnnotatedItem() {
    return {.id = "step-1",
            .kind = "step",
            .status = "drawn",
            .bounds = PixelRect{10, 20, 30, 30},
            .points = std::map<std::string, PixelPoint>{{"center", {25, 35}}},
            .rects = std::map<std::string, PixelRect>{{"badge", {10, 20, 30, 30}}},
            .number = 1,
            .screenBounds = ScreenRect{105, 60, 15, 15}};
}

inline AnnotateResult fullAnnotateResult() {
    return {.savedTo =
                SavedCopy{.path = "/home/ada/Pictures/a.png", .folder = "/home/ada/Pictures"},
            .image = fullImage(),
            .documentPath = "/tmp/kivvo/capture-1.kivvo",
            .unresolvedAnchors = {"label-2"},
            .items = std::vector<AnnotatedItem>{fullAnnotatedItem()},
            .unresolved =
                std::vector<UnresolvedAnchor>{{.itemID = "label-2",
                                               .field = "anchor",
                                               .anchorKind = "ocr",
                                               .searched = "text \"Save\"",
                                               .reason = "No text matched. Try a shorter phrase."}},
            .warnings = std::vector<AnnotationWarning>{},
            .redactions =
                std::vector<Redaction>{{.rect = {0, 0, 5, 5}, .kind = "email", .source = "text"}},
            .context = ContextPacket{.axTreeTruncated = true},
            .theme = AppliedMarkupTheme{.id = "T1",
                                        .name = "Ocean",
                                        .themed = {"step-1"},
                                        .keptCustom = {},
                                        .missingFonts = {"Fira Sans"}}};
}

inline TargetSpec fullTarget() {
    return {.regions = {TargetRegion{.index = 1,
                                     .kind = "box",
                                     .rect = {10, 20, 100, 40},
                                     .point = PixelPoint{60, 40},
                                     .imageRect = PixelRect{5, 10, 50, 20},
                                     .imagePoint = PixelPoint{30, 20},
                                     .screenRect = ScreenRect{105, 60, 50, 20},
                                     .note = "Make this \"Save all\"",
                                     .pairing = "callout",
                                     .step = 1,
                                     .baseText = "Save",
                                     .quotedText = {"Save all"},
                                     .stamp = "checkmark",
                                     .itemIDs = {"box-1", "callout-1"}}},
            .generalNotes = {"Looks good otherwise."},
            .ignore = {TargetIgnore{.rect = {0, 0, 10, 10}, .reason = "user_cover"}},
            .pixelSize = {640, 400},
            .imagePixelSize = PixelSize{320, 200},
            .sourceID = "capture-1",
            .regionsTruncated = 5,
            .unusedItemIDs = {}};
}

inline RecordExportParams fullExport() {
    return {.format = RecordExportParams::Format::gif,
            .codec = "h264",
            .quality = "high",
            .trimStart = 1.5,
            .trimEnd = 10,
            .cuts = std::vector<RecordExportCut>{{2, 3.5}},
            .fps = 15,
            .scale = 0.5,
            .maxWidth = 960,
            .clickHighlights = true,
            .keystrokeBadges = false,
            .audio = false,
            .autoZoom = true,
            .zoomScale = 2,
            .zoomHoldSeconds = 1.5,
            .webcam = true,
            .webcamPosition = "bottom_right",
            .webcamShape = "circle",
            .webcamSize = "medium",
            .cursor = true,
            .cursorScale = 1.25,
            .cursorSmoothing = 0.5};
}

inline RecordExportResult fullExportResult() {
    return {.path = "/tmp/kivvo/R1.gif",
            .mimeType = "image/gif",
            .durationSeconds = 7,
            .pixelSize = {960, 540},
            .fps = 15,
            .frameCount = 105,
            .byteCount = 2400000};
}

inline SetupFacts fullSetup() {
    return {.screenRecordingGranted = true,
            .accessibilityGranted = false,
            .vornOnPath = true,
            .signing = CodeSigningKind::certificate,
            .consentedClientCount = 2,
            .wakesDisplayForAgents = false,
            .screenLock = ScreenLockSetting::after(300),
            .editorOpened = true,
            .settingsSave = SettingsSaveState::notSaved(SettingsSaveState::Reason::probeStale),
            .saveFolder = SaveFolder::Kind::custom,
            .photosAccess = "not_determined",
            .clipboardHistory = "paused_timed",
            .pasteAccess = "ask"};
}

} // namespace vorn::samples
