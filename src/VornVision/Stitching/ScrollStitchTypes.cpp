#include "VornVision/Stitching/ScrollStitchTypes.hpp"

#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/JSON/RawValues.hpp"
#include "VornCore/Text/StringCatalogue.hpp"
#include "VornCore/Text/StringKeys.hpp"
#include "VornCore/VornError.hpp"

#include <nlohmann/json.hpp>

namespace vorn {

namespace {

constexpr RawValueTable<ScrollAlignmentMethod, 4> methodRawValues{{
    {ScrollAlignmentMethod::vision, "vision"},
    {ScrollAlignmentMethod::rowSignature, "row_signature"},
    {ScrollAlignmentMethod::expectedOffset, "expected_offset"},
    {ScrollAlignmentMethod::strips, "strips"},
}};

constexpr RawValueTable<ScrollFrameOutcome::Kind, 8> outcomeCodes{{
    {ScrollFrameOutcome::Kind::first, "first"},
    {ScrollFrameOutcome::Kind::appended, "appended"},
    {ScrollFrameOutcome::Kind::noMovement, "no_movement"},
    {ScrollFrameOutcome::Kind::scrolledBackwards, "scrolled_backwards"},
    {ScrollFrameOutcome::Kind::alignmentFailed, "alignment_failed"},
    {ScrollFrameOutcome::Kind::contentNotScrolling, "content_not_scrolling"},
    {ScrollFrameOutcome::Kind::reachedHeightLimit, "height_limit"},
    {ScrollFrameOutcome::Kind::rejected, "rejected"},
}};

[[noreturn]] void refuse(StringKey message) {
    throw VornError::invalidArgument(StringCatalogue::text(message));
}

} // namespace

const ScrollStitchWarning::Code ScrollStitchWarning::Code::noMovement{"no_movement"};
const ScrollStitchWarning::Code ScrollStitchWarning::Code::alignmentFailed{"alignment_failed"};
const ScrollStitchWarning::Code ScrollStitchWarning::Code::contentNotScrolling{
    "content_not_scrolling"};
const ScrollStitchWarning::Code ScrollStitchWarning::Code::contentAnimating{"content_animating"};
const ScrollStitchWarning::Code ScrollStitchWarning::Code::scrolledBackwards{"scrolled_backwards"};
const ScrollStitchWarning::Code ScrollStitchWarning::Code::ambiguousOffset{"ambiguous_offset"};
const ScrollStitchWarning::Code ScrollStitchWarning::Code::blankOverlap{"blank_overlap"};
const ScrollStitchWarning::Code ScrollStitchWarning::Code::layoutShift{"layout_shift"};
const ScrollStitchWarning::Code ScrollStitchWarning::Code::sizeMismatch{"size_mismatch"};
const ScrollStitchWarning::Code ScrollStitchWarning::Code::heightLimit{"height_limit"};

void ScrollStitchOptions::validate() const {
    if (maxOutputHeight < 1) refuse(strings::scrollStitchMaxOutputHeightRange);
    if (!(maxStickyFraction >= 0 && maxStickyFraction <= 0.45))
        refuse(strings::scrollStitchMaxStickyFractionRange);
    if (!(minimumConfidence >= 0 && minimumConfidence <= 1))
        refuse(strings::scrollStitchMinimumConfidenceRange);
    if (minimumOverlapRows < 1) refuse(strings::scrollStitchMinimumOverlapRowsRange);
}

nlohmann::ordered_json ScrollStitchOptions::toJSON() const {
    return {{"maxOutputHeight", maxOutputHeight},
            {"usesVisionRegistration", usesVisionRegistration},
            {"detectsStickyBands", detectsStickyBands},
            {"maxStickyFraction", encodeFiniteNumber(maxStickyFraction, "maxStickyFraction")},
            {"minimumConfidence", encodeFiniteNumber(minimumConfidence, "minimumConfidence")},
            {"minimumOverlapRows", minimumOverlapRows}};
}

ScrollStitchOptions ScrollStitchOptions::fromJSON(const JSONReader& in) {
    return {.maxOutputHeight = in.required<std::int64_t>("maxOutputHeight"),
            .usesVisionRegistration = in.required<bool>("usesVisionRegistration"),
            .detectsStickyBands = in.required<bool>("detectsStickyBands"),
            .maxStickyFraction = in.required<double>("maxStickyFraction"),
            .minimumConfidence = in.required<double>("minimumConfidence"),
            .minimumOverlapRows = in.required<std::int64_t>("minimumOverlapRows")};
}

std::string_view rawValue(ScrollAlignmentMethod method) {
    return rawValueIn(methodRawValues, method);
}

std::optional<ScrollAlignmentMethod> scrollAlignmentMethodFromRawValue(std::string_view raw) {
    return caseFromRawValue(methodRawValues, raw);
}

ScrollAlignmentMethod JSONDecoding<ScrollAlignmentMethod>::fromJSON(const JSONReader& in) {
    return in.asEnum(methodRawValues);
}

nlohmann::ordered_json JSONEncoding<ScrollAlignmentMethod>::toJSON(ScrollAlignmentMethod method) {
    return std::string(rawValue(method));
}

ScrollFrameOutcome ScrollFrameOutcome::appended(std::int64_t offset, double confidence) {
    ScrollFrameOutcome out{.kind = Kind::appended};
    out.offset = offset;
    out.confidence = confidence;
    return out;
}

ScrollFrameOutcome ScrollFrameOutcome::scrolledBackwards(std::int64_t offset) {
    ScrollFrameOutcome out{.kind = Kind::scrolledBackwards};
    out.offset = offset;
    return out;
}

ScrollFrameOutcome ScrollFrameOutcome::reachedHeightLimit(std::int64_t appendedRows) {
    ScrollFrameOutcome out{.kind = Kind::reachedHeightLimit};
    out.appendedRows = appendedRows;
    return out;
}

ScrollFrameOutcome ScrollFrameOutcome::rejected(std::string reason) {
    ScrollFrameOutcome out{.kind = Kind::rejected};
    out.reason = std::move(reason);
    return out;
}

bool ScrollFrameOutcome::addedRows() const {
    return kind == Kind::first || kind == Kind::appended ||
           (kind == Kind::reachedHeightLimit && appendedRows > 0);
}

std::string_view ScrollFrameOutcome::textCode() const { return rawValueIn(outcomeCodes, kind); }

nlohmann::ordered_json ScrollFrameDiagnostics::toJSON() const {
    nlohmann::ordered_json out = {{"frameIndex", frameIndex}, {"outcome", outcome}};
    putIfPresent(out, "expectedOffset", expectedOffset);
    putIfPresent(out, "bestOffset", bestOffset);
    if (bestScore) out["bestScore"] = encodeFiniteNumber(*bestScore, "bestScore");
    putIfPresent(out, "method", method);
    if (animatedFraction)
        out["animatedFraction"] = encodeFiniteNumber(*animatedFraction, "animatedFraction");
    return out;
}

ScrollFrameDiagnostics ScrollFrameDiagnostics::fromJSON(const JSONReader& in) {
    return {.frameIndex = in.required<std::int64_t>("frameIndex"),
            .outcome = in.required<std::string>("outcome"),
            .expectedOffset = in.optional<std::int64_t>("expectedOffset"),
            .bestOffset = in.optional<std::int64_t>("bestOffset"),
            .bestScore = in.optional<double>("bestScore"),
            .method = in.optionalEnum("method", methodRawValues),
            .animatedFraction = in.optional<double>("animatedFraction")};
}

nlohmann::ordered_json ScrollSeam::toJSON() const {
    return {{"frameIndex", frameIndex},
            {"offset", offset},
            {"appendedRows", appendedRows},
            {"outputRow", outputRow},
            {"confidence", encodeFiniteNumber(confidence, "confidence")},
            {"method", rawValue(method)}};
}

ScrollSeam ScrollSeam::fromJSON(const JSONReader& in) {
    return {.frameIndex = in.required<std::int64_t>("frameIndex"),
            .offset = in.required<std::int64_t>("offset"),
            .appendedRows = in.required<std::int64_t>("appendedRows"),
            .outputRow = in.required<std::int64_t>("outputRow"),
            .confidence = in.required<double>("confidence"),
            .method = in.requiredEnum("method", methodRawValues)};
}

nlohmann::ordered_json ScrollStitchWarning::toJSON() const {
    nlohmann::ordered_json out = {{"code", code.rawValue}, {"message", message}};
    putIfPresent(out, "frameIndex", frameIndex);
    return out;
}

ScrollStitchWarning ScrollStitchWarning::fromJSON(const JSONReader& in) {
    return {.code = {in.required<std::string>("code")},
            .frameIndex = in.optional<std::int64_t>("frameIndex"),
            .message = in.required<std::string>("message")};
}

std::optional<double> ScrollStitchReport::minimumConfidence() const {
    if (seams.empty()) return std::nullopt;
    double lowest = seams.front().confidence;
    for (const ScrollSeam& seam : seams)
        if (seam.confidence < lowest) lowest = seam.confidence;
    return lowest;
}

nlohmann::ordered_json ScrollStitchReport::toJSON() const {
    nlohmann::ordered_json out = {
        {"frameCount", frameCount},        {"acceptedFrameCount", acceptedFrameCount},
        {"frameSize", frameSize.toJSON()}, {"outputSize", outputSize.toJSON()},
        {"headerRows", headerRows},        {"footerRows", footerRows},
        {"seams", jsonFrom(seams)},        {"warnings", jsonFrom(warnings)},
        {"truncated", truncated}};
    putIfPresent(out, "leadingStaticColumns", leadingStaticColumns);
    putIfPresent(out, "trailingStaticColumns", trailingStaticColumns);
    putIfPresent(out, "trimmedTrailingRows", trimmedTrailingRows);
    return out;
}

ScrollStitchReport ScrollStitchReport::fromJSON(const JSONReader& in) {
    return {.frameCount = in.required<std::int64_t>("frameCount"),
            .acceptedFrameCount = in.required<std::int64_t>("acceptedFrameCount"),
            .frameSize = in.required<PixelSize>("frameSize"),
            .outputSize = in.required<PixelSize>("outputSize"),
            .headerRows = in.required<std::int64_t>("headerRows"),
            .footerRows = in.required<std::int64_t>("footerRows"),
            .leadingStaticColumns = in.optional<std::int64_t>("leadingStaticColumns"),
            .trailingStaticColumns = in.optional<std::int64_t>("trailingStaticColumns"),
            .seams = in.required<std::vector<ScrollSeam>>("seams"),
            .warnings = in.required<std::vector<ScrollStitchWarning>>("warnings"),
            .truncated = in.required<bool>("truncated"),
            .trimmedTrailingRows = in.optional<std::int64_t>("trimmedTrailingRows")};
}

} // namespace vorn
