#include "WireGolden.hpp"
#include "WireMessageSamples.hpp"

#include "VornAutomation/CaptureScrollingResult.hpp"
#include "VornAutomation/HelloMessages.hpp"
#include "VornAutomation/LibraryMessages.hpp"
#include "VornAutomation/ListMessages.hpp"
#include "VornAutomation/OCRMessages.hpp"
#include "VornAutomation/RecordingMessages.hpp"
#include "VornAutomation/RedactMessages.hpp"
#include "VornAutomation/RequestReviewMessages.hpp"
#include "VornAutomation/RequestUserCaptureParams.hpp"
#include "VornAutomation/UITreeMessages.hpp"
#include "VornAutomation/WireCoding.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include <stdlib.h>

namespace vorn {
namespace {

namespace fs = std::filesystem;

const fs::path goldenFolder = fs::path(KIVVO_FIXTURES_DIR) / "wire";

std::vector<Golden> coreGoldens() {
    using namespace samples;
    CaptureResult minimalResult(minimalImage());
    return {
        golden("ActorSummary.full", agent()),
        golden("ActorSummary.minimal", ActorSummary{.kind = "user", .name = "user"}),
        golden("AnnotateInsert.full", (*fullAnnotateParams().insert)[0]),
        golden("AnnotateInsert.minimal", AnnotateInsert{.path = "/tmp/logo.png"}),
        golden("AnnotateParams.full", fullAnnotateParams()),
        golden("AnnotateParams.minimal",
               AnnotateParams{.source = ImageSource{}, .document = JSONValue(JSONValue::Object{})}),
        golden("AnnotateResult.full", fullAnnotateResult()),
        golden("AnnotateResult.minimal",
               AnnotateResult{.image = minimalImage(), .documentPath = "/tmp/a.kivvo"}),
        golden("AnnotatedItem.full", fullAnnotatedItem()),
        golden("AnnotatedItem.minimal",
               AnnotatedItem{.id = "a", .kind = "arrow", .status = "hidden"}),
        golden("AnnotationWarning.full",
               AnnotationWarning{.code = "low_contrast",
                                 .itemID = "arrow-1",
                                 .message = "The arrow is hard to see on this background.",
                                 .ratio = 1.5,
                                 .suggest = "#FF2D55"}),
        golden("AnnotationWarning.minimal",
               AnnotationWarning{.code = "font_fallback", .message = "Inter is used instead."}),
        golden("AppDeviceState.full", AppDeviceState{.cabled = 2, .visible = 1, .optInOn = true}),
        golden("AppliedMarkupTheme.full", *fullAnnotateResult().theme),
        golden("AppInfo.full", *fullContext().frontmostApp),
        golden("AppInfo.minimal", AppInfo{.processID = 1}),
        golden("CaptureParams.full", fullCaptureParams()),
        golden("CaptureParams.minimal", CaptureParams{.target = CaptureTargetKind::display}),
        golden("CaptureResult.full", fullCaptureResult()),
        golden("CaptureResult.minimal", minimalResult),
        golden("CaptureScrollingParams.full",
               CaptureScrollingParams{.target = CaptureTargetKind::region,
                                      .id = 2,
                                      .rect = ScreenRect{0, 100, 800, 600},
                                      .mode = CaptureScrollingMode::manual,
                                      .maxHeight = 20000,
                                      .maxSteps = 40,
                                      .timeoutSeconds = 90.5,
                                      .maxWidth = 1200,
                                      .format = ImageFormat::jpeg,
                                      .quality = 0.8,
                                      .inlineImage = false,
                                      .collectionID = "AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE",
                                      .cleanDesk = true,
                                      .cleanDeskItems =
                                          std::vector<CleanDeskItem>{CleanDeskItem::dock},
                                      .snapToScrollArea = false,
                                      .axis = CaptureScrollingAxis::automatic,
                                      .maxLength = 20000}),
        golden("CaptureScrollingParams.minimal",
               CaptureScrollingParams{.target = CaptureTargetKind::window, .id = 42}),
        golden(
            "CaptureScrollingResult.full",
            CaptureScrollingResult{
                .image = fullImage(),
                .stitch = {.mode = CaptureScrollingMode::automatic,
                           .stopReason = "alignment_failed",
                           .frames = 9,
                           .acceptedFrames = 7,
                           .steps = 8,
                           .headerRows = 64,
                           .footerRows = 0,
                           .minimumConfidence = 0.62,
                           .truncated = false,
                           .warnings = {"layout_shift", "alignment_failed"},
                           .partial = true,
                           .failedFrame = 8,
                           .bestScore = 0.41,
                           .message = "Captured 7 of 9 frames before the page stopped lining up.",
                           .captureRect = ScreenRect{0, 100, 800, 600},
                           .areaSnap = "trimmed",
                           .axis = "vertical",
                           .leadingStatic = 12,
                           .trailingStatic = 0},
                .redactions = std::vector<Redaction>{},
                .itemID = "0F8E2D5C-7A1B-4C3D-9E8F-112233445566",
                .entry = fullEntry()}),
        golden("CaptureScrollingResult.minimal",
               CaptureScrollingResult{.image = minimalImage(),
                                      .stitch = {.stopReason = "reached_end",
                                                 .frames = 1,
                                                 .acceptedFrames = 1,
                                                 .steps = 0,
                                                 .headerRows = 0,
                                                 .footerRows = 0,
                                                 .truncated = false,
                                                 .warnings = {}}}),
        golden("CollectionEntryInfo.full", fullEntry()),
        golden("CollectionEntryInfo.minimal",
               CollectionEntryInfo{.id = "E1",
                                   .itemID = "I1",
                                   .position = 0,
                                   .addedAt = capturedAt(),
                                   .addedBy = ActorSummary{.kind = "user", .name = "user"}}),
        golden("ContextIssue.full", ContextIssue("timeout", "The tree took too long.")),
        golden("ContextPacket.full", fullContext()),
        golden("ContextPacket.minimal", ContextPacket{}),
        golden("DeviceCaptureInfo.full", *fullCaptureResult().device),
        golden("HelloParams.full", HelloParams{"kivvo", "1.0.0", 1}),
        golden("HelloResult.full", fullHello()),
        golden("HelloResult.minimal", HelloResult{.appName = "Kivvo Studio", .appVersion = "1.0"}),
        golden("ImageResult.full", fullImage()),
        golden("ImageResult.minimal", minimalImage()),
        golden("ImageSource.capture", ImageSource::fromCapture(fullCaptureParams())),
        golden("ImageSource.minimal", ImageSource{}),
        golden("LibraryItemSummary.full", fullItem()),
        golden("LibraryGetParams.full",
               LibraryGetParams{.id = "0f8e2d5c-7a1b-4c3d-9e8f-112233445566",
                                .maxDimension = 800,
                                .inlineImage = true}),
        golden("LibraryGetParams.minimal", LibraryGetParams{.id = "X"}),
        golden("LibraryGetResult.full",
               LibraryGetResult{.item = fullItem(),
                                .image = fullImage(),
                                .documentPath = "/home/ada/.local/share/Kivvo/Library/d.kivvo",
                                .ocrText = "Quarterly report"}),
        golden("LibraryGetResult.minimal",
               LibraryGetResult{.item = {.id = "X", .capturedAt = capturedAt()},
                                .image = minimalImage()}),
        golden("LibrarySearchParams.full",
               LibrarySearchParams{.query = "quarterly report",
                                   .bundleIdentifier = "org.example.Editor",
                                   .since = date(1797000000000),
                                   .until = capturedAt(),
                                   .limit = 50,
                                   .kinds = std::vector<std::string>{"screenshot", "GIF"},
                                   .tags = std::vector<std::string>{"finance"},
                                   .favoritesOnly = true,
                                   .appName = "Editor",
                                   .sort = "oldest",
                                   .offset = 100,
                                   .collectionID = " AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE ",
                                   .articlesOnly = false}),
        golden("LibrarySearchParams.minimal", LibrarySearchParams{}),
        golden("LibrarySearchResult.full",
               LibrarySearchResult{.items = {fullItem()}, .totalMatches = 12}),
        golden("LibrarySearchResult.minimal", LibrarySearchResult{}),
        golden("ListDisplaysParams.minimal", ListDisplaysParams{}),
        golden("ListDisplaysResult.full",
               ListDisplaysResult{{DisplayInfo{.id = 1,
                                               .name = "eDP-1",
                                               .frame = {0, 0, 1440, 900},
                                               .scale = 2,
                                               .isPrimary = true}}}),
        golden("ListDisplaysResult.minimal", ListDisplaysResult{}),
        golden("ListWindowsParams.full", ListWindowsParams{.onScreenOnly = false,
                                                           .bundleIdentifier = "org.example.Editor",
                                                           .includeNonNormalLayers = true}),
        golden("ListWindowsParams.minimal", ListWindowsParams{}),
        golden("ListWindowsResult.full", ListWindowsResult{*fullContext().windows}),
        golden("ListWindowsResult.minimal", ListWindowsResult{}),
        golden("LibraryItemSummary.minimal",
               LibraryItemSummary{.id = "X", .capturedAt = capturedAt()}),
        golden("OCRBox.full", (*fullContext().ocr)[0]),
        golden("OCRBox.minimal", OCRBox{.text = "", .confidence = 1, .rect = {0, 0, 1, 1}}),
        golden("OCRParams.full", OCRParams{.source = ImageSource::agentCapture("capture-1"),
                                           .languages = std::vector<std::string>{"en-US", "de-DE"},
                                           .level = OCRRecognitionLevel::fast}),
        golden("OCRParams.minimal", OCRParams{.source = ImageSource::file("/tmp/a.png")}),
        golden("OCRResult.full", OCRResult{.text = "Quarterly report",
                                           .boxes = *fullContext().ocr,
                                           .pixelSize = {640, 400},
                                           .metadata = metadata(),
                                           .context = ContextPacket{.axTreeError = ContextIssue(
                                                                        "timeout", "Too slow.")}}),
        golden("OCRResult.minimal", OCRResult{.text = "", .boxes = {}, .pixelSize = {1, 1}}),
        golden("PhotosSaveInfo.full", *fullCaptureResult().photos),
        golden("PhotosSaveInfo.minimal", PhotosSaveInfo{.saved = false}),
        golden("RecordExportParams.full", fullExport()),
        golden("RecordExportParams.minimal", RecordExportParams{}),
        golden("RecordExportResult.full", fullExportResult()),
        golden(
            "RecordStartParams.full",
            RecordStartParams{.target = CaptureTargetKind::device,
                              .id = 1,
                              .rect = ScreenRect{0, 0, 100, 100},
                              .fps = 60,
                              .audio = true,
                              .showInputs = false,
                              .maxDurationSeconds = 30.5,
                              .cursorSeparately = false,
                              .draw = false,
                              .cleanDesk = false,
                              .cleanDeskItems = std::vector<CleanDeskItem>{CleanDeskItem::widgets},
                              .deviceID = "iPad"}),
        golden("RecordStartParams.minimal", RecordStartParams{.target = CaptureTargetKind::window}),
        golden("RecordStartResult.full",
               RecordStartResult{.recordingID = "R1",
                                 .startedAt = capturedAt(),
                                 .cleanDesk = CleanDeskReport{.applied = {}, .skipped = {}}}),
        golden("RecordStartResult.minimal",
               RecordStartResult{.recordingID = "R1", .startedAt = capturedAt()}),
        golden("RecordStopParams.full",
               RecordStopParams{.saveTo = SaveCopyRequest{.path = "/home/ada/Videos"},
                                .recordingID = "R1",
                                .maxKeyframes = 0,
                                .keyframeMaxDimension = 1024,
                                .inlineImage = false,
                                .exportOptions = fullExport()}),
        golden("RecordStopParams.minimal", RecordStopParams{}),
        golden("RecordStopResult.full",
               RecordStopResult{
                   .savedTo = SavedCopy{.folder = "/home/ada/Videos", .skippedReason = "no file"},
                   .recordingID = "R1",
                   .videoPath = "/tmp/kivvo/R1-finished.mp4",
                   .mimeType = "video/mp4",
                   .durationSeconds = 12.25,
                   .pixelSize = {1920, 1080},
                   .eventLogPath = "/tmp/kivvo/R1.events.jsonl",
                   .keyframes = {Keyframe{.timestamp = 0.5, .image = fullImage()}},
                   .videoWithheldReason = "none",
                   .exportResult = fullExportResult(),
                   .exportWithheldReason = "none",
                   .sourceVideoPath = "/tmp/kivvo/R1.mp4",
                   .finishingFailedReason = "timeout",
                   .stoppedEarlyReason = "display_asleep",
                   .drawingCount = 3,
                   .drawingsPath = "/tmp/kivvo/R1.drawings.json"}),
        golden("RecordStopResult.minimal", RecordStopResult{.recordingID = "R1",
                                                            .mimeType = "video/mp4",
                                                            .durationSeconds = 0,
                                                            .pixelSize = {1, 1}}),
        golden("RedactParams.full",
               RedactParams{.saveTo = SaveCopyRequest{.path = "/tmp/out.png"},
                            .source = ImageSource::fromCapture(CaptureParams{
                                .target = CaptureTargetKind::display,
                                .include = std::vector<ContextInclude>{ContextInclude::ax}}),
                            .autoDetect = false,
                            .detectors = std::vector<std::string>{"email", "secrets"},
                            .rects = std::vector<PixelRect>{{0, 0, 10, 10}},
                            .style = RedactionStyle::blur,
                            .format = ImageFormat::webp,
                            .inlineImage = true,
                            .match = std::vector<std::string>{"ada@example.com"},
                            .regex = std::vector<std::string>{"\\d{4}"}}),
        golden("RedactParams.minimal", RedactParams{.source = ImageSource::file("/tmp/a.png")}),
        golden("RedactResult.full",
               RedactResult{
                   .savedTo = SavedCopy{.folder = "/tmp",
                                        .errorCode = "io_error",
                                        .errorMessage = "Disk full"},
                   .image = fullImage(),
                   .redactions = {{.rect = {0, 0, 10, 10}, .kind = "manual"},
                                  {.rect = {5, 5, 80, 12}, .kind = "email", .source = "text"}},
                   .context =
                       ContextPacket{.axTree = UINode{.role = "AXWindow"}, .axTreeTruncated = true},
                   .warnings =
                       std::vector<AnnotationWarning>{{.code = "detection_downscaled",
                                                       .message = "Text was read at half size."}},
                   .ocrScale = 0.5,
                   .unreadableRegions = std::vector<PixelRect>{{1, 1, 4, 4}}}),
        golden("RedactResult.minimal", RedactResult{.image = minimalImage()}),
        golden("Redaction.full",
               Redaction{.rect = {1, 2, 3, 4}, .kind = "email", .source = "text"}),
        golden("Redaction.minimal", Redaction{.rect = {0.5, 0, 10, 10}, .kind = "manual"}),
        golden("RequestReviewParams.full",
               RequestReviewParams{.source = ImageSource::agentCapture("capture-1"),
                                   .prompt = "Circle what looks wrong",
                                   .document =
                                       JSONValue(JSONValue::Object{{"items", JSONValue::Array{}}}),
                                   .timeoutSeconds = 600,
                                   .inlineImage = true,
                                   .format = ImageFormat::png,
                                   .specPixelSize = PixelSize{1280, 800},
                                   .specMaxDimension = 1600,
                                   .target = true,
                                   .targetItems = TargetItems::all}),
        golden("RequestReviewParams.minimal", RequestReviewParams{.source = ImageSource{}}),
        golden("RequestReviewResult.full",
               RequestReviewResult{
                   .image = fullImage(),
                   .documentPath = "/tmp/kivvo/capture-1.kivvo",
                   .document = JSONValue(JSONValue::Object{{"version", 1}}),
                   .notes = {"Make this \"Save all\""},
                   .changes =
                       ReviewChanges{
                           .added = {ReviewItemChange{.id = "box-1",
                                                      .kind = "rectangle",
                                                      .text = "Save all",
                                                      .bounds = PixelRect{10, 20, 100, 40}}},
                           .removed = {},
                           .modified = {ReviewItemChange{.id = "a", .kind = "arrow"}},
                           .cropChanged = true,
                           .frameChanged = false,
                           .summary = "Added 1 rectangle, changed 1 arrow; crop changed."},
                   .target = fullTarget(),
                   .targetError = "cancelled"}),
        golden("RequestReviewResult.minimal",
               RequestReviewResult{.image = minimalImage(), .documentPath = "/tmp/a.kivvo"}),
        golden("RequestUserCaptureParams.full",
               RequestUserCaptureParams{.mode = UserCaptureMode::region,
                                        .prompt = "Select the chart",
                                        .timeoutSeconds = 90,
                                        .maxDimension = 1600,
                                        .format = ImageFormat::png,
                                        .include = std::vector<ContextInclude>{ContextInclude::ocr},
                                        .inlineImage = true,
                                        .cleanDesk = false,
                                        .cleanDeskItems = std::vector<CleanDeskItem>{}}),
        golden("RequestUserCaptureParams.minimal", RequestUserCaptureParams{}),
        golden("SaveCopyRequest.full", *fullCaptureParams().saveTo),
        golden("SaveCopyRequest.minimal", SaveCopyRequest{.path = "/tmp/out.png"}),
        golden("SavedCopy.full", SavedCopy{.path = "/tmp/a.png",
                                           .folder = "/tmp",
                                           .overwritten = true,
                                           .skippedReason = "none",
                                           .errorCode = "io_error",
                                           .errorMessage = "Disk full"}),
        golden("SavedCopy.minimal", SavedCopy{.folder = "/tmp", .skippedReason = "no file"}),
        golden("TargetIgnore.full", fullTarget().ignore[0]),
        golden("TargetRegion.full", fullTarget().regions[0]),
        golden("TargetRegion.minimal",
               TargetRegion{.index = 2, .kind = "point", .rect = {1, 1, 1, 1}}),
        golden("TargetSpec.full", fullTarget()),
        golden("TargetSpec.minimal", TargetSpec{.pixelSize = {640, 400}}),
        golden("UITreeParams.full", UITreeParams{.windowID = 4294967295u,
                                                 .bundleIdentifier = "ORG.example.editor",
                                                 .processID = 4242,
                                                 .maxDepth = 64,
                                                 .includeHidden = true,
                                                 .maxNodes = 10000}),
        golden("UITreeParams.minimal", UITreeParams{}),
        golden("UITreeResult.full", UITreeResult{.window = (*fullContext().windows)[0],
                                                 .root = *fullContext().axTree,
                                                 .truncated = true}),
        golden("UITreeResult.minimal", UITreeResult{.root = UINode{.role = "AXWindow"}}),
        golden("UnresolvedAnchor.full", (*fullAnnotateResult().unresolved)[0]),
        golden("ScreenLockSetting.full", ScreenLockSetting::immediate()),
        golden("SettingsSaveState.full", *fullSetup().settingsSave),
        golden("SettingsSaveState.minimal", SettingsSaveState::firstLaunch()),
        golden("SetupFacts.full", fullSetup()),
        golden("SetupFacts.minimal", SetupFacts{}),
        golden("SnippetHighlight.full", SnippetHighlight{.start = 4, .length = 9}),
    };
}

std::vector<Golden> goldens() {
    auto all = coreGoldens();
    for (auto& g : imageToolGoldens()) all.push_back(std::move(g));
    return all;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    auto text = buffer.str();
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// KIVVO_WRITE_GOLDENS=1 rewrites the files from the current encoding, for a deliberate format
// change; the diff is then what a reviewer reads.
bool writingGoldens() { return std::getenv("KIVVO_WRITE_GOLDENS") != nullptr; }

TEST(WireGoldenTest, EncodingGivesTheGoldenBytesAndDecodingGivesTheValueBack) {
    for (const auto& g : goldens()) {
        SCOPED_TRACE(g.name);
        const auto file = goldenFolder / (g.name + ".json");
        const auto encoded = g.encode();
        if (writingGoldens()) std::ofstream(file, std::ios::binary) << encoded << '\n';
        ASSERT_TRUE(fs::exists(file));
        const auto bytes = readFile(file);
        EXPECT_EQ(encoded, bytes);
        EXPECT_TRUE(g.decodesToValue(bytes));
    }
}

TEST(WireGoldenTest, EveryGoldenFileHasItsValue) {
    std::set<std::string> named;
    for (const auto& g : goldens()) named.insert(g.name + ".json");
    for (const auto& entry : fs::directory_iterator(goldenFolder))
        EXPECT_TRUE(named.contains(entry.path().filename().string())) << entry.path();
}

// Another JSON reader must see the same values we do: python3's json module compares each golden
// file with what we encode now, as JSON values rather than bytes.
TEST(WireGoldenTest, PythonReadsEveryGoldenAsTheValueWeEncode) {
    if (std::system("python3 -c 'import json' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3 is not installed; the interoperability check needs it";
    std::string pattern = (fs::temp_directory_path() / "kivvo-wire-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path folder = pattern;
    for (const auto& g : goldens())
        std::ofstream(folder / (g.name + ".json"), std::ios::binary) << g.encode();
    const auto script = "import json,os,sys\n"
                        "g,e=sys.argv[1],sys.argv[2]\n"
                        "names=sorted(n for n in os.listdir(e) if n.endswith('.json'))\n"
                        "bad=[n for n in names if json.load(open(os.path.join(g,n)))!="
                        "json.load(open(os.path.join(e,n)))]\n"
                        "print(len(names),'compared');print('\\n'.join(bad))\n"
                        "sys.exit(1 if bad or not names else 0)\n";
    const auto scriptPath = folder / "compare.py";
    std::ofstream(scriptPath) << script;
    const auto command = "python3 '" + scriptPath.string() + "' '" + goldenFolder.string() + "' '" +
                         folder.string() + "'";
    const int status = std::system(command.c_str());
    fs::remove_all(folder);
    EXPECT_EQ(status, 0);
}

// jq, a reader of its own, finds no null anywhere and every object's keys in sorted order, in
// the golden files and in what we encode now alike.
TEST(WireGoldenTest, JQFindsNoNullAndNoKeyOutOfOrder) {
    if (std::system("jq --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "jq is not installed; the interoperability check needs it";
    std::string pattern = (fs::temp_directory_path() / "kivvo-wire-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path folder = pattern;
    for (const auto& g : goldens())
        std::ofstream(folder / (g.name + ".json"), std::ios::binary) << g.encode();
    const auto script = "for f in \"$1\"/*.json \"$2\"/*.json; do\n"
                        "  jq -e '[..|select(.==null)]|length==0' \"$f\" >/dev/null "
                        "|| { echo \"null in $f\"; exit 1; }\n"
                        "  [ \"$(jq -c . \"$f\")\" = \"$(jq -cS . \"$f\")\" ] "
                        "|| { echo \"keys out of order in $f\"; exit 1; }\n"
                        "done\n";
    const auto scriptPath = folder / "check.sh";
    std::ofstream(scriptPath) << script;
    const auto command = "sh '" + scriptPath.string() + "' '" + goldenFolder.string() + "' '" +
                         folder.string() + "'";
    const int status = std::system(command.c_str());
    fs::remove_all(folder);
    EXPECT_EQ(status, 0);
}

} // namespace
} // namespace vorn
