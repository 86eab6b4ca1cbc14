#include "WireGolden.hpp"
#include "WireMessageSamples.hpp"

#include "VornAutomation/BeautifyMessages.hpp"
#include "VornAutomation/CompareResult.hpp"
#include "VornAutomation/MeasureMessages.hpp"

namespace vorn {

namespace {

CompareResult fullCompareResult() {
    using namespace samples;
    return {.changed = true,
            .changeScore = 0.012345,
            .comparedPixelCount = 256000,
            .ignoredPixelCount = 1200,
            .alignment = {.mode = "target",
                          .space = "window",
                          .movedByPoints = ScreenPoint{12, -3.5},
                          .beforeResampled = true},
            .sizeChanged = CompareSizeChange{.before = {1280, 800}, .after = {640, 400}},
            .before = {.id = "capture-0",
                       .path = "/tmp/kivvo/capture-0.png",
                       .pixelSize = {1280, 800},
                       .screenFrame = ScreenRect{88, 44, 640, 400},
                       .scale = 2,
                       .capturedAt = capturedAt(),
                       .trustedScreen = true},
            .after = {.id = "capture-1",
                      .path = "/tmp/kivvo/capture-1.png",
                      .pixelSize = {640, 400},
                      .screenFrame = ScreenRect{100, 40.5, 640, 400},
                      .scale = 1,
                      .capturedAt = date(1797437440000),
                      .trustedScreen = true},
            .regions = {CompareRegion{.index = 1,
                                      .kind = "changed",
                                      .rect = {10, 20, 100, 30},
                                      .screenRect = ScreenRect{110, 60.5, 100, 30},
                                      .beforeRect = PixelRect{20, 40, 200, 60},
                                      .areaFraction = 0.01171875,
                                      .meanDelta = 87.5,
                                      .textBefore = "Save",
                                      .textAfter = "Saved \u2026"},
                        CompareRegion{.index = 2,
                                      .kind = "removed",
                                      .rect = {0, 0, 8, 8},
                                      .beforeRect = PixelRect{0, 0, 16, 16},
                                      .areaFraction = 0.00025,
                                      .meanDelta = 12}},
            .regionsTruncated = 3,
            .textChanges =
                CompareTextChanges{
                    .added = {{.text = "Saved", .rect = {10, 20, 60, 14}}},
                    .removed = {},
                    .changed = {{.before = "3 items", .after = "4 items", .rect = {5, 5, 50, 12}}}},
            .redactions =
                std::vector<Redaction>{{.rect = {1, 2, 3, 4}, .kind = "email", .source = "text"}},
            .warnings = {"before_resampled", "window_resized", "target_moved"},
            .images = {CompareImage{.kind = "overlay",
                                    .image = fullImage(),
                                    .documentPath = "/tmp/kivvo/capture-1.kivvo"},
                       CompareImage{.kind = "before", .image = minimalImage()}}};
}

} // namespace

std::vector<Golden> imageToolGoldens() {
    using namespace samples;
    const auto compare = fullCompareResult();
    return {
        golden("BeautifiedFile.full", BeautifiedFile{.path = "/tmp/kivvo/beautified-1.png",
                                                     .outputSize = {1600, 1000},
                                                     .scaleApplied = 1.333,
                                                     .look = "Clean",
                                                     .warnings = {"subject_not_found"},
                                                     .source = 1}),
        golden("BeautifiedFile.minimal",
               BeautifiedFile{.path = "/tmp/a.png", .outputSize = {10, 10}, .scaleApplied = 1}),
        golden("BeautifyLooksListParams.full", BeautifyLooksListParams{}),
        golden("BeautifyLooksListResult.full",
               BeautifyLooksListResult{
                   .looks = {BeautifyLookSummary{.name = "Clean",
                                                 .isDefault = true,
                                                 .onCapture = true,
                                                 .beautify = WireCoding::decode<JSONValue>(
                                                     R"({"background":"#336699","padding":48})")},
                             BeautifyLookSummary{.name = "",
                                                 .beautify = JSONValue(JSONValue::Object{})}},
                   .beautifiesNewCaptures = true}),
        golden("BeautifyParams.full",
               BeautifyParams{
                   .sources = {CombineSource{.captureID = "capture-1"},
                               CombineSource{.path = "/tmp/a.png"},
                               CombineSource{.itemID = "0F8E2D5C-7A1B-4C3D-9E8F-112233445566"}},
                   .look = "Clean",
                   .beautify = WireCoding::decode<JSONValue>(R"({"background":"match"})"),
                   .size = "16:9",
                   .watermark = WireCoding::decode<JSONValue>(R"({"text":"Acme"})"),
                   .removeBackground = JSONValue("subject")}),
        golden("BeautifyParams.minimal",
               BeautifyParams{.sources = {CombineSource{.captureID = "capture-1"}}}),
        golden(
            "BeautifyResult.full",
            BeautifyResult{.files = {BeautifiedFile{
                               .path = "/tmp/a.png", .outputSize = {10, 10}, .scaleApplied = 1}}}),
        golden("BeautifyResult.minimal", BeautifyResult{}),
        golden("CombineSource.full",
               CombineSource{.captureID = "capture-1",
                             .path = "/tmp/a.png",
                             .itemID = "0F8E2D5C-7A1B-4C3D-9E8F-112233445566"}),
        golden("CombineSource.minimal", CombineSource{}),
        golden("CompareParams.full",
               CompareParams{.before = {.captureID = "capture-0"},
                             .after = CompareSource{.capture = fullCaptureParams()},
                             .align = "target",
                             .tolerance = 24,
                             .minRegion = 4.5,
                             .mergeGap = 0,
                             .maxRegions = 10,
                             .compareOn = "luma",
                             .ignoreRects = std::vector<PixelRect>{{0, 0, 200, 24}},
                             .ignoreUnits = "screen",
                             .ignoreText = std::vector<std::string>{"\\d+:\\d\\d"},
                             .ignore = std::vector<std::string>{"clock"},
                             .include = std::vector<std::string>{"text"},
                             .images = std::vector<std::string>{"overlay", "before"},
                             .maxDimension = 1600,
                             .format = ImageFormat::jpeg,
                             .quality = 0.8,
                             .inlineImage = true}),
        golden("CompareParams.minimal", CompareParams{.before = {.path = "/tmp/before.png"}}),
        golden("CompareSource.full",
               CompareSource{.captureID = "capture-0",
                             .path = "/tmp/a.png",
                             .itemID = "0F8E2D5C-7A1B-4C3D-9E8F-112233445566",
                             .capture = CaptureParams{.target = CaptureTargetKind::display}}),
        golden("CompareSource.minimal", CompareSource{}),
        golden("CompareResult.full", compare),
        golden("CompareResult.minimal",
               CompareResult{.alignment = {.mode = "none", .space = "image"},
                             .before = {.itemID = "0F8E2D5C-7A1B-4C3D-9E8F-112233445566",
                                        .pixelSize = {640, 400}},
                             .after = {.pixelSize = {640, 400}}}),
        golden("CompareAlignment.full", compare.alignment),
        golden("CompareImage.full", compare.images[0]),
        golden("CompareImage.minimal", compare.images[1]),
        golden("CompareRegion.full", compare.regions[0]),
        golden("CompareRegion.minimal", compare.regions[1]),
        golden("CompareSideInfo.full", compare.before),
        golden("CompareSideInfo.minimal", CompareSideInfo{.pixelSize = {1, 1}}),
        golden("CompareSizeChange.full", *compare.sizeChanged),
        golden("CompareTextChanges.full", *compare.textChanges),
        golden("MeasureParams.full",
               MeasureParams{.source = ImageSource::agentCapture("capture-1"),
                             .from = MeasureTarget::anchor(
                                 VornAnchor::ocr("Total", VornAnchor::TextMatch::line, 1)),
                             .to = MeasureTarget::anchor(VornAnchor::ax({.role = "AXButton",
                                                                         .title = "OK",
                                                                         .identifier = "ok",
                                                                         .value = "",
                                                                         .occurrence = 2})),
                             .bounds = false,
                             .tolerance = 12,
                             .scale = 2}),
        golden("MeasureParams.minimal", MeasureParams{.source = ImageSource::file("/tmp/a.png"),
                                                      .from = MeasureTarget::pixel({15, 22})}),
        golden("MeasureTarget.point",
               MeasureTarget::anchor(VornAnchor::point(ScreenPoint{-100, 40.5}))),
        golden("MeasureTarget.rect", MeasureTarget::rect({10, 20, 30.5, 40})),
        golden(
            "MeasureResult.full",
            MeasureResult{.pixelSize = {1280, 800},
                          .scale = 2,
                          .from = MeasuredElement::measuring(
                              {0, 0, 10, 10}, ScreenRect{100, 50, 5, 5}, "ocr", 2),
                          .to = MeasuredElement::measuring({20, 30, 10, 10}, std::nullopt, "ax", 2),
                          .gap = MeasureGap::measuring({0, 0, 10, 10}, {20, 30, 10, 10}, 2)}),
        golden("MeasureResult.minimal",
               MeasureResult{
                   .pixelSize = {64, 64},
                   .scale = 1,
                   .from = MeasuredElement::measuring({15, 22, 0, 0}, std::nullopt, "point", 1),
                   .span = MeasureSpan::measuring({10, 20, 10, 5}, {15, 22}, {}, 1)}),
        golden("MeasureSpan.full",
               MeasureSpan::measuring({0, 0, 7, 5}, {3, 2}, {"left", "right", "up", "down"}, 2)),
    };
}

} // namespace vorn
