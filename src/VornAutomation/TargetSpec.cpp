#include "VornAutomation/TargetSpec.hpp"

#include "VornCore/JSON/JSONReader.hpp"

namespace vorn {

nlohmann::ordered_json TargetRegion::toJSON() const {
    nlohmann::ordered_json out = {{"index", index}, {"kind", kind}, {"rect", rect.toJSON()}};
    putIfPresent(out, "point", point);
    putIfPresent(out, "imageRect", imageRect);
    putIfPresent(out, "imagePoint", imagePoint);
    putIfPresent(out, "screenRect", screenRect);
    putIfPresent(out, "note", note);
    putIfPresent(out, "pairing", pairing);
    putIfPresent(out, "step", step);
    putIfPresent(out, "baseText", baseText);
    out["quotedText"] = quotedText;
    putIfPresent(out, "stamp", stamp);
    out["itemIDs"] = itemIDs;
    return out;
}

TargetRegion TargetRegion::fromJSON(const JSONReader& in) {
    return {.index = in.required<std::int64_t>("index"),
            .kind = in.required<std::string>("kind"),
            .rect = in.required<PixelRect>("rect"),
            .point = in.optional<PixelPoint>("point"),
            .imageRect = in.optional<PixelRect>("imageRect"),
            .imagePoint = in.optional<PixelPoint>("imagePoint"),
            .screenRect = in.optional<ScreenRect>("screenRect"),
            .note = in.optional<std::string>("note"),
            .pairing = in.optional<std::string>("pairing"),
            .step = in.optional<std::int64_t>("step"),
            .baseText = in.optional<std::string>("baseText"),
            .quotedText = in.required<std::vector<std::string>>("quotedText"),
            .stamp = in.optional<std::string>("stamp"),
            .itemIDs = in.required<std::vector<std::string>>("itemIDs")};
}

nlohmann::ordered_json TargetIgnore::toJSON() const {
    return {{"rect", rect.toJSON()}, {"reason", reason}};
}

TargetIgnore TargetIgnore::fromJSON(const JSONReader& in) {
    return {.rect = in.required<PixelRect>("rect"), .reason = in.required<std::string>("reason")};
}

nlohmann::ordered_json TargetSpec::toJSON() const {
    nlohmann::ordered_json out = {{"regions", jsonFrom(regions)},
                                  {"generalNotes", generalNotes},
                                  {"ignore", jsonFrom(ignore)},
                                  {"pixelSize", pixelSize.toJSON()}};
    putIfPresent(out, "imagePixelSize", imagePixelSize);
    putIfPresent(out, "sourceID", sourceID);
    putIfPresent(out, "regionsTruncated", regionsTruncated);
    out["unusedItemIDs"] = unusedItemIDs;
    out["coordinates"] = coordinates;
    return out;
}

TargetSpec TargetSpec::fromJSON(const JSONReader& in) {
    return {.regions = in.required<std::vector<TargetRegion>>("regions"),
            .generalNotes = in.required<std::vector<std::string>>("generalNotes"),
            .ignore = in.required<std::vector<TargetIgnore>>("ignore"),
            .pixelSize = in.required<PixelSize>("pixelSize"),
            .imagePixelSize = in.optional<PixelSize>("imagePixelSize"),
            .sourceID = in.optional<std::string>("sourceID"),
            .regionsTruncated = in.optional<std::int64_t>("regionsTruncated"),
            .unusedItemIDs = in.required<std::vector<std::string>>("unusedItemIDs"),
            .coordinates = in.required<std::string>("coordinates")};
}

} // namespace vorn
