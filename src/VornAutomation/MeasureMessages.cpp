#include "VornAutomation/MeasureMessages.hpp"

#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/Text/GraphemeClusters.hpp"
#include "VornCore/Text/StringCatalogue.hpp"
#include "VornCore/Text/StringKeys.hpp"
#include "VornCore/VornError.hpp"

#include <algorithm>
#include <cmath>

namespace vorn {

namespace {

[[noreturn]] void refuse(StringKey key, std::initializer_list<StringCatalogue::Value> values = {}) {
    throw VornError::invalidArgument(StringCatalogue::text(key, values));
}

bool isBlank(std::string_view text) {
    return std::ranges::all_of(graphemeClusters(text), isWhitespaceCharacter);
}

double rounded(double value) { return std::round(value * 100) / 100; }

} // namespace

bool MeasureTarget::isAX() const {
    const auto* anchor = std::get_if<VornAnchor>(&m_value);
    return anchor && anchor->axQuery();
}

std::optional<VornAnchor::OCRQuery> MeasureTarget::ocrQuery() const {
    const auto* anchor = std::get_if<VornAnchor>(&m_value);
    if (!anchor || !anchor->ocrQuery()) return std::nullopt;
    return *anchor->ocrQuery();
}

void MeasureTarget::validate(std::string_view label) const {
    const StringCatalogue::Value labelled{"label", label};
    if (const auto* at = std::get_if<PixelPoint>(&m_value)) {
        if (!(std::isfinite(at->x) && std::isfinite(at->y) && at->x >= 0 && at->y >= 0))
            refuse(strings::measureAtNotAPixel, {labelled});
    } else if (const auto* rect = std::get_if<PixelRect>(&m_value)) {
        if (!(std::isfinite(rect->x) && std::isfinite(rect->y) && rect->width > 0 &&
              rect->height > 0))
            refuse(strings::measureRectNeedsSize, {labelled});
    } else {
        const auto& anchor = std::get<VornAnchor>(m_value);
        if (const auto* ocr = anchor.ocrQuery()) {
            if (isBlank(ocr->text)) refuse(strings::measureOCREmpty, {labelled});
            if (ocr->occurrence < 0) refuse(strings::measureOccurrenceNegative, {labelled});
        } else if (const auto* query = anchor.axQuery(); query && query->isEmpty()) {
            refuse(strings::measureAXNeedsOne, {labelled});
        }
    }
}

nlohmann::ordered_json MeasureTarget::toJSON() const {
    if (const auto* at = std::get_if<PixelPoint>(&m_value)) return {{"at", at->toJSON()}};
    if (const auto* rect = std::get_if<PixelRect>(&m_value)) return {{"rect", jsonFrom(*rect)}};
    return std::get<VornAnchor>(m_value).toJSON();
}

MeasureTarget MeasureTarget::fromJSON(const JSONReader& in) {
    if (!in.json().is_object()) in.failType("an object");
    const bool hasAt = in.contains("at");
    const bool hasRect = in.contains("rect");
    if (!hasAt && !hasRect) return anchor(in.as<VornAnchor>());
    if ((hasAt && hasRect) || in.json().size() > 1)
        in.failHere(StringCatalogue::text(strings::measureTargetOneOf));
    if (hasAt) return pixel(in.required<PixelPoint>("at"));
    return rect(in.required<PixelRect>("rect"));
}

void MeasureParams::validate() const {
    source.validate();
    from.validate("from");
    if (to) to->validate("to");
    if (bounds == true && to) refuse(strings::measureBoundsWithTo);
    if (tolerance && (*tolerance < 0 || *tolerance > maxTolerance))
        refuse(strings::measureToleranceRange, {{"limit", std::to_string(maxTolerance)}});
    // Written so that NaN fails too.
    if (scale && !(*scale > 0 && *scale <= 8)) refuse(strings::measureScaleRange);
}

bool MeasureParams::needsAX() const { return from.isAX() || (to && to->isAX()); }

bool MeasureParams::needsText() const {
    return from.ocrQuery().has_value() || (to && to->ocrQuery().has_value());
}

nlohmann::ordered_json MeasureParams::toJSON() const {
    nlohmann::ordered_json out = {{"source", source.toJSON()}, {"from", from.toJSON()}};
    putIfPresent(out, "to", to);
    putIfPresent(out, "bounds", bounds);
    putIfPresent(out, "tolerance", tolerance);
    putIfPresent(out, "scale", scale);
    return out;
}

MeasureParams MeasureParams::fromJSON(const JSONReader& in) {
    return {.source = in.required<ImageSource>("source"),
            .from = in.required<MeasureTarget>("from"),
            .to = in.optional<MeasureTarget>("to"),
            .bounds = in.optional<bool>("bounds"),
            .tolerance = in.optional<std::int64_t>("tolerance"),
            .scale = in.optional<double>("scale")};
}

MeasuredLength MeasuredLength::measuring(double px, double scale) {
    const double s = scale <= 0.01 ? 0.01 : scale;
    return {.px = rounded(px), .pt = rounded(px / s)};
}

nlohmann::ordered_json MeasuredLength::toJSON() const { return {{"px", px}, {"pt", pt}}; }

MeasuredLength MeasuredLength::fromJSON(const JSONReader& in) {
    return {.px = in.required<double>("px"), .pt = in.required<double>("pt")};
}

MeasuredElement MeasuredElement::measuring(PixelRect frame, std::optional<ScreenRect> screenRect,
                                           std::string source, double scale) {
    return {.frame = frame,
            .screenRect = screenRect,
            .source = std::move(source),
            .width = MeasuredLength::measuring(frame.width, scale),
            .height = MeasuredLength::measuring(frame.height, scale)};
}

nlohmann::ordered_json MeasuredElement::toJSON() const {
    nlohmann::ordered_json out = {{"frame", jsonFrom(frame)}};
    putIfPresent(out, "screenRect", screenRect);
    out["source"] = source;
    out["width"] = width.toJSON();
    out["height"] = height.toJSON();
    return out;
}

MeasuredElement MeasuredElement::fromJSON(const JSONReader& in) {
    return {.frame = in.required<PixelRect>("frame"),
            .screenRect = in.optional<ScreenRect>("screenRect"),
            .source = in.required<std::string>("source"),
            .width = in.required<MeasuredLength>("width"),
            .height = in.required<MeasuredLength>("height")};
}

MeasureSpan MeasureSpan::measuring(PixelRect rect, PixelPoint from,
                                   const std::vector<std::string>& openSides, double scale) {
    const auto length = [scale](double px) { return MeasuredLength::measuring(px, scale); };
    return {.rect = rect,
            .width = length(rect.width),
            .height = length(rect.height),
            .left = length(from.x - rect.x),
            .right = length(rect.x + rect.width - from.x - 1),
            .up = length(from.y - rect.y),
            .down = length(rect.y + rect.height - from.y - 1),
            .openSides = openSides.empty() ? std::nullopt : std::optional(openSides)};
}

nlohmann::ordered_json MeasureSpan::toJSON() const {
    nlohmann::ordered_json out = {{"rect", jsonFrom(rect)},    {"width", width.toJSON()},
                                  {"height", height.toJSON()}, {"left", left.toJSON()},
                                  {"right", right.toJSON()},   {"up", up.toJSON()},
                                  {"down", down.toJSON()}};
    putIfPresent(out, "openSides", openSides);
    return out;
}

MeasureSpan MeasureSpan::fromJSON(const JSONReader& in) {
    return {.rect = in.required<PixelRect>("rect"),
            .width = in.required<MeasuredLength>("width"),
            .height = in.required<MeasuredLength>("height"),
            .left = in.required<MeasuredLength>("left"),
            .right = in.required<MeasuredLength>("right"),
            .up = in.required<MeasuredLength>("up"),
            .down = in.required<MeasuredLength>("down"),
            .openSides = in.optional<std::vector<std::string>>("openSides")};
}

MeasureGap MeasureGap::measuring(PixelRect a, PixelRect b, double scale) {
    const auto length = [scale](double px) { return MeasuredLength::measuring(px, scale); };
    const double ar = a.x + a.width, br = b.x + b.width;
    const double ab = a.y + a.height, bb = b.y + b.height;
    const double h = std::max(b.x - ar, a.x - br);
    const double v = std::max(b.y - ab, a.y - bb);
    const double centerX = (b.x + b.width * 0.5) - (a.x + a.width * 0.5);
    const double centerY = (b.y + b.height * 0.5) - (a.y + a.height * 0.5);

    // Rectangles that only touch are apart, not overlapping.
    std::string vertical = ab <= b.y ? "below" : bb <= a.y ? "above" : "";
    const bool overlapX = ar > b.x && br > a.x;
    const std::string horizontal = ar <= b.x ? "right" : "left";
    std::string position;
    if (!vertical.empty())
        position = overlapX ? vertical : vertical + "-" + horizontal;
    else
        position = overlapX ? "overlapping" : horizontal;

    return {.horizontal = length(h),
            .vertical = length(v),
            .distance = length(std::hypot(std::max(h, 0.0), std::max(v, 0.0))),
            .position = std::move(position),
            .leftEdges = length(b.x - a.x),
            .rightEdges = length(br - ar),
            .topEdges = length(b.y - a.y),
            .bottomEdges = length(bb - ab),
            .centerX = length(centerX),
            .centerY = length(centerY),
            .centers = length(std::hypot(centerX, centerY))};
}

nlohmann::ordered_json MeasureGap::toJSON() const {
    return {{"horizontal", horizontal.toJSON()}, {"vertical", vertical.toJSON()},
            {"distance", distance.toJSON()},     {"position", position},
            {"leftEdges", leftEdges.toJSON()},   {"rightEdges", rightEdges.toJSON()},
            {"topEdges", topEdges.toJSON()},     {"bottomEdges", bottomEdges.toJSON()},
            {"centerX", centerX.toJSON()},       {"centerY", centerY.toJSON()},
            {"centers", centers.toJSON()}};
}

MeasureGap MeasureGap::fromJSON(const JSONReader& in) {
    return {.horizontal = in.required<MeasuredLength>("horizontal"),
            .vertical = in.required<MeasuredLength>("vertical"),
            .distance = in.required<MeasuredLength>("distance"),
            .position = in.required<std::string>("position"),
            .leftEdges = in.required<MeasuredLength>("leftEdges"),
            .rightEdges = in.required<MeasuredLength>("rightEdges"),
            .topEdges = in.required<MeasuredLength>("topEdges"),
            .bottomEdges = in.required<MeasuredLength>("bottomEdges"),
            .centerX = in.required<MeasuredLength>("centerX"),
            .centerY = in.required<MeasuredLength>("centerY"),
            .centers = in.required<MeasuredLength>("centers")};
}

nlohmann::ordered_json MeasureResult::toJSON() const {
    nlohmann::ordered_json out = {
        {"pixelSize", jsonFrom(pixelSize)}, {"scale", scale}, {"from", from.toJSON()}};
    putIfPresent(out, "to", to);
    putIfPresent(out, "gap", gap);
    putIfPresent(out, "span", span);
    out["method"] = method;
    return out;
}

MeasureResult MeasureResult::fromJSON(const JSONReader& in) {
    return {.pixelSize = in.required<PixelSize>("pixelSize"),
            .scale = in.required<double>("scale"),
            .from = in.required<MeasuredElement>("from"),
            .to = in.optional<MeasuredElement>("to"),
            .gap = in.optional<MeasureGap>("gap"),
            .span = in.optional<MeasureSpan>("span"),
            .method = in.required<std::string>("method")};
}

} // namespace vorn
