#include "VornRender/RenderTypes.hpp"

#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/JSON/RawValues.hpp"

#include <nlohmann/json.hpp>

namespace vorn {

namespace {

constexpr RawValueTable<ResolvedItem::Status, 3> statusRawValues{{
    {ResolvedItem::Status::drawn, "drawn"},
    {ResolvedItem::Status::hidden, "hidden"},
    {ResolvedItem::Status::skipped, "skipped"},
}};

} // namespace

std::string_view rawValue(ResolvedItem::Status status) {
    return rawValueIn(statusRawValues, status);
}

std::optional<ResolvedItem::Status> resolvedItemStatusFromRawValue(std::string_view raw) {
    return caseFromRawValue(statusRawValues, raw);
}

nlohmann::ordered_json ResolvedItem::toJSON() const {
    nlohmann::ordered_json out = {{"id", id},
                                  {"kind", std::string(kind.rawValue())},
                                  {"status", std::string(rawValue(status))},
                                  {"points", nlohmann::ordered_json::object()},
                                  {"rects", nlohmann::ordered_json::object()}};
    for (const auto& [name, point] : points) out["points"][name] = point.toJSON();
    for (const auto& [name, rect] : rects) out["rects"][name] = rect.toJSON();
    if (bounds) out["bounds"] = bounds->toJSON();
    putIfPresent(out, "number", number);
    return out;
}

ResolvedItem ResolvedItem::fromJSON(const JSONReader& in) {
    ResolvedItem item;
    item.id = in.required<std::string>("id");
    const auto kindText = in.required<std::string>("kind");
    const auto kind = ItemKindName::fromRawValue(kindText);
    if (!kind) in.fail("kind", "has an unknown value \"" + kindText + "\"");
    item.kind = *kind;
    item.status = in.requiredEnum("status", statusRawValues);
    for (const auto& [name, point] : in.member("points").members())
        item.points[name] = PixelPoint::fromJSON(point);
    for (const auto& [name, rect] : in.member("rects").members())
        item.rects[name] = PixelRect::fromJSON(rect);
    if (const auto bounds = in.optionalMember("bounds")) item.bounds = PixelRect::fromJSON(*bounds);
    item.number = in.optional<std::int64_t>("number");
    return item;
}

RenderLayout RenderLayout::make(const PixelRect& crop, double padding, double scale,
                                PixelSize outputSize, double pixelsPerPoint,
                                std::optional<PixelPoint> imageOrigin,
                                std::optional<double> frameWidth,
                                std::optional<double> frameHeight) {
    return {crop,
            padding,
            scale,
            outputSize,
            pixelsPerPoint,
            imageOrigin.value_or(PixelPoint{padding, padding}),
            frameWidth.value_or(crop.width + 2 * padding),
            frameHeight.value_or(crop.height + 2 * padding)};
}

PixelRect RenderLayout::imageRect() const {
    return {imageOrigin.x * scale, imageOrigin.y * scale, scale * crop.width, scale * crop.height};
}

PixelRect RenderLayout::outputRect(const PixelRect& rect) const {
    return {(rect.x - crop.x + imageOrigin.x) * scale, (rect.y - crop.y + imageOrigin.y) * scale,
            rect.width * scale, rect.height * scale};
}

PixelPoint RenderLayout::outputPoint(const PixelPoint& point) const {
    return {(point.x - crop.x + imageOrigin.x) * scale, (point.y - crop.y + imageOrigin.y) * scale};
}

PixelPoint RenderLayout::documentPoint(const PixelPoint& point) const {
    return {point.x / scale - imageOrigin.x + crop.x, point.y / scale - imageOrigin.y + crop.y};
}

nlohmann::ordered_json RenderLayout::toJSON() const {
    return {{"crop", crop.toJSON()},
            {"padding", padding},
            {"scale", scale},
            {"outputSize", outputSize.toJSON()},
            {"pixelsPerPoint", pixelsPerPoint},
            {"imageOrigin", imageOrigin.toJSON()},
            {"frameWidth", frameWidth},
            {"frameHeight", frameHeight}};
}

RenderLayout RenderLayout::fromJSON(const JSONReader& in) {
    return {PixelRect::fromJSON(in.member("crop")), in.required<double>("padding"),
            in.required<double>("scale"),           PixelSize::fromJSON(in.member("outputSize")),
            in.required<double>("pixelsPerPoint"),  PixelPoint::fromJSON(in.member("imageOrigin")),
            in.required<double>("frameWidth"),      in.required<double>("frameHeight")};
}

const ResolvedItem* RenderResult::item(std::string_view id) const {
    for (const ResolvedItem& resolved : resolvedItems)
        if (resolved.id == id) return &resolved;
    return nullptr;
}

std::vector<std::string> RenderResult::unappliedRedactions() const {
    return RenderWarning::unappliedRedactions(warnings);
}

std::vector<PixelRect> RenderResult::coveredAreas() const {
    std::vector<PixelRect> areas;
    for (const ResolvedItem& item : resolvedItems) {
        if (item.status != ResolvedItem::Status::drawn) continue;
        if (item.kind != ItemKindName::blur && item.kind != ItemKindName::pixelate &&
            item.kind != ItemKindName::redact)
            continue;
        std::optional<PixelRect> area = item.bounds;
        if (const auto effect = item.rects.find("effect"); effect != item.rects.end())
            area = effect->second;
        if (!area || !(area->width > 0 && area->height > 0)) continue;
        areas.push_back(layout.outputRect(*area));
    }
    return areas;
}

std::vector<std::string> PDFRenderResult::unappliedRedactions() const {
    return RenderWarning::unappliedRedactions(warnings);
}

} // namespace vorn
