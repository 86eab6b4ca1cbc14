#include "VornAutomation/RecordExportParams.hpp"

#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/Text/StringCatalogue.hpp"
#include "VornCore/Text/StringKeys.hpp"
#include "VornCore/VornError.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

namespace vorn {
namespace {

[[noreturn]] void refuse(StringKey message) {
    throw VornError::invalidArgument(StringCatalogue::text(message));
}

bool outsideTable(const std::optional<std::string>& word, std::span<const std::string_view> table) {
    return word && std::ranges::find(table, std::string_view(*word)) == table.end();
}

// NaN and the infinities fail every bound here.
bool outsideRange(const std::optional<double>& value, RecordExportParams::Range range) {
    return value && !(std::isfinite(*value) && range.contains(*value));
}

bool isValidCut(const RecordExportCut& cut) {
    return std::isfinite(cut.start) && std::isfinite(cut.end) && cut.start >= 0 &&
           cut.start < cut.end;
}

} // namespace

void RecordExportParams::validate() const {
    if (outsideTable(codec, codecs)) refuse(strings::exportCodecInvalid);
    if (outsideTable(quality, qualities)) refuse(strings::exportQualityInvalid);
    if (trimStart && !(std::isfinite(*trimStart) && *trimStart >= 0))
        refuse(strings::exportTrimStartNegative);
    if (trimEnd && !(std::isfinite(*trimEnd) && (trimStart ? *trimStart < *trimEnd : *trimEnd > 0)))
        refuse(strings::exportTrimEndBeforeStart);
    if (cuts && !std::ranges::all_of(*cuts, isValidCut)) refuse(strings::exportCutInvalid);
    const std::int64_t fpsLimit = format == Format::gif ? 50 : 120;
    if (fps && (*fps < 1 || *fps > fpsLimit))
        throw VornError::invalidArgument(
            StringCatalogue::text(strings::exportFpsRange, {{"limit", std::to_string(fpsLimit)}}));
    if (scale && !(std::isfinite(*scale) && *scale > 0 && *scale <= 1))
        refuse(strings::exportScaleRange);
    if (maxWidth && *maxWidth < 16) refuse(strings::exportMaxWidthTooSmall);
    if (outsideRange(zoomScale, zoomScaleRange)) refuse(strings::exportZoomScaleRange);
    if (outsideRange(zoomHoldSeconds, zoomHoldRange)) refuse(strings::exportZoomHoldRange);
    if (outsideTable(webcamPosition, webcamPositions)) refuse(strings::exportWebcamPositionInvalid);
    if (outsideTable(webcamShape, webcamShapes)) refuse(strings::exportWebcamShapeInvalid);
    if (outsideTable(webcamSize, webcamSizes)) refuse(strings::exportWebcamSizeInvalid);
    if (outsideRange(cursorScale, cursorScaleRange)) refuse(strings::exportCursorScaleRange);
    if (outsideRange(cursorSmoothing, {0, 1})) refuse(strings::exportCursorSmoothingRange);
}

nlohmann::ordered_json RecordExportCut::toJSON() const { return {{"start", start}, {"end", end}}; }

RecordExportCut RecordExportCut::fromJSON(const JSONReader& in) {
    return {.start = in.required<double>("start"), .end = in.required<double>("end")};
}

nlohmann::ordered_json RecordExportParams::toJSON() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    putIfPresent(out, "format", format);
    putIfPresent(out, "codec", codec);
    putIfPresent(out, "quality", quality);
    putIfPresent(out, "trimStart", trimStart);
    putIfPresent(out, "trimEnd", trimEnd);
    putIfPresent(out, "cuts", cuts);
    putIfPresent(out, "fps", fps);
    putIfPresent(out, "scale", scale);
    putIfPresent(out, "maxWidth", maxWidth);
    putIfPresent(out, "clickHighlights", clickHighlights);
    putIfPresent(out, "keystrokeBadges", keystrokeBadges);
    putIfPresent(out, "audio", audio);
    putIfPresent(out, "autoZoom", autoZoom);
    putIfPresent(out, "zoomScale", zoomScale);
    putIfPresent(out, "zoomHoldSeconds", zoomHoldSeconds);
    putIfPresent(out, "webcam", webcam);
    putIfPresent(out, "webcamPosition", webcamPosition);
    putIfPresent(out, "webcamShape", webcamShape);
    putIfPresent(out, "webcamSize", webcamSize);
    putIfPresent(out, "cursor", cursor);
    putIfPresent(out, "cursorScale", cursorScale);
    putIfPresent(out, "cursorSmoothing", cursorSmoothing);
    return out;
}

RecordExportParams RecordExportParams::fromJSON(const JSONReader& in) {
    return {.format = in.optional<Format>("format"),
            .codec = in.optional<std::string>("codec"),
            .quality = in.optional<std::string>("quality"),
            .trimStart = in.optional<double>("trimStart"),
            .trimEnd = in.optional<double>("trimEnd"),
            .cuts = in.optional<std::vector<RecordExportCut>>("cuts"),
            .fps = in.optional<std::int64_t>("fps"),
            .scale = in.optional<double>("scale"),
            .maxWidth = in.optional<std::int64_t>("maxWidth"),
            .clickHighlights = in.optional<bool>("clickHighlights"),
            .keystrokeBadges = in.optional<bool>("keystrokeBadges"),
            .audio = in.optional<bool>("audio"),
            .autoZoom = in.optional<bool>("autoZoom"),
            .zoomScale = in.optional<double>("zoomScale"),
            .zoomHoldSeconds = in.optional<double>("zoomHoldSeconds"),
            .webcam = in.optional<bool>("webcam"),
            .webcamPosition = in.optional<std::string>("webcamPosition"),
            .webcamShape = in.optional<std::string>("webcamShape"),
            .webcamSize = in.optional<std::string>("webcamSize"),
            .cursor = in.optional<bool>("cursor"),
            .cursorScale = in.optional<double>("cursorScale"),
            .cursorSmoothing = in.optional<double>("cursorSmoothing")};
}

nlohmann::ordered_json RecordExportResult::toJSON() const {
    return {{"path", path},
            {"mimeType", mimeType},
            {"durationSeconds", durationSeconds},
            {"pixelSize", pixelSize.toJSON()},
            {"fps", fps},
            {"frameCount", frameCount},
            {"byteCount", byteCount}};
}

RecordExportResult RecordExportResult::fromJSON(const JSONReader& in) {
    return {.path = in.required<std::string>("path"),
            .mimeType = in.required<std::string>("mimeType"),
            .durationSeconds = in.required<double>("durationSeconds"),
            .pixelSize = in.required<PixelSize>("pixelSize"),
            .fps = in.required<std::int64_t>("fps"),
            .frameCount = in.required<std::int64_t>("frameCount"),
            .byteCount = in.required<std::int64_t>("byteCount")};
}

} // namespace vorn
