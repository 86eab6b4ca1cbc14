#include "VornAutomation/CaptureScrollingResult.hpp"

#include "VornCore/JSON/JSONReader.hpp"

namespace vorn {

nlohmann::ordered_json ScrollingStitchSummary::toJSON() const {
    nlohmann::ordered_json out = {
        {"mode", jsonFrom(mode)},           {"fellBackToManual", fellBackToManual},
        {"stopReason", stopReason},         {"frames", frames},
        {"acceptedFrames", acceptedFrames}, {"steps", steps},
        {"headerRows", headerRows},         {"footerRows", footerRows}};
    putIfPresent(out, "minimumConfidence", minimumConfidence);
    out["truncated"] = truncated;
    out["warnings"] = warnings;
    out["partial"] = partial;
    putIfPresent(out, "failedFrame", failedFrame);
    putIfPresent(out, "bestScore", bestScore);
    putIfPresent(out, "message", message);
    putIfPresent(out, "captureRect", captureRect);
    putIfPresent(out, "areaSnap", areaSnap);
    putIfPresent(out, "axis", axis);
    putIfPresent(out, "leadingStatic", leadingStatic);
    putIfPresent(out, "trailingStatic", trailingStatic);
    return out;
}

ScrollingStitchSummary ScrollingStitchSummary::fromJSON(const JSONReader& in) {
    return {.mode = in.required<CaptureScrollingMode>("mode"),
            .fellBackToManual = in.required<bool>("fellBackToManual"),
            .stopReason = in.required<std::string>("stopReason"),
            .frames = in.required<std::int64_t>("frames"),
            .acceptedFrames = in.required<std::int64_t>("acceptedFrames"),
            .steps = in.required<std::int64_t>("steps"),
            .headerRows = in.required<std::int64_t>("headerRows"),
            .footerRows = in.required<std::int64_t>("footerRows"),
            .minimumConfidence = in.optional<double>("minimumConfidence"),
            .truncated = in.required<bool>("truncated"),
            .warnings = in.required<std::vector<std::string>>("warnings"),
            .partial = in.optional<bool>("partial").value_or(false),
            .failedFrame = in.optional<std::int64_t>("failedFrame"),
            .bestScore = in.optional<double>("bestScore"),
            .message = in.optional<std::string>("message"),
            .captureRect = in.optional<ScreenRect>("captureRect"),
            .areaSnap = in.optional<std::string>("areaSnap"),
            .axis = in.optional<std::string>("axis"),
            .leadingStatic = in.optional<std::int64_t>("leadingStatic"),
            .trailingStatic = in.optional<std::int64_t>("trailingStatic")};
}

nlohmann::ordered_json CaptureScrollingResult::toJSON() const {
    nlohmann::ordered_json out = {{"image", image.toJSON()}, {"stitch", stitch.toJSON()}};
    putIfPresent(out, "redactions", redactions);
    putIfPresent(out, "itemID", itemID);
    putIfPresent(out, "entry", entry);
    return out;
}

CaptureScrollingResult CaptureScrollingResult::fromJSON(const JSONReader& in) {
    return {.image = in.required<ImageResult>("image"),
            .stitch = in.required<ScrollingStitchSummary>("stitch"),
            .redactions = in.optional<std::vector<Redaction>>("redactions"),
            .itemID = in.optional<std::string>("itemID"),
            .entry = in.optional<CollectionEntryInfo>("entry")};
}

} // namespace vorn
