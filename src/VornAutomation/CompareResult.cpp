#include "VornAutomation/CompareResult.hpp"

#include "VornAutomation/WireCoding.hpp"

#include "VornCore/JSON/JSONReader.hpp"

namespace vorn {

nlohmann::ordered_json CompareSideInfo::toJSON() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    putIfPresent(out, "id", id);
    putIfPresent(out, "path", path);
    putIfPresent(out, "itemID", itemID);
    out["pixelSize"] = jsonFrom(pixelSize);
    putIfPresent(out, "screenFrame", screenFrame);
    putIfPresent(out, "scale", scale);
    if (capturedAt) out["capturedAt"] = WireCoding::encodeDate(*capturedAt);
    out["trustedScreen"] = trustedScreen;
    return out;
}

CompareSideInfo CompareSideInfo::fromJSON(const JSONReader& in) {
    return {.id = in.optional<std::string>("id"),
            .path = in.optional<std::string>("path"),
            .itemID = in.optional<std::string>("itemID"),
            .pixelSize = in.required<PixelSize>("pixelSize"),
            .screenFrame = in.optional<ScreenRect>("screenFrame"),
            .scale = in.optional<double>("scale"),
            .capturedAt = in.optional<Date>("capturedAt"),
            .trustedScreen = in.required<bool>("trustedScreen")};
}

nlohmann::ordered_json CompareAlignment::toJSON() const {
    nlohmann::ordered_json out = {{"mode", mode}, {"space", space}};
    putIfPresent(out, "movedByPoints", movedByPoints);
    out["beforeResampled"] = beforeResampled;
    return out;
}

CompareAlignment CompareAlignment::fromJSON(const JSONReader& in) {
    return {.mode = in.required<std::string>("mode"),
            .space = in.required<std::string>("space"),
            .movedByPoints = in.optional<ScreenPoint>("movedByPoints"),
            .beforeResampled = in.required<bool>("beforeResampled")};
}

nlohmann::ordered_json CompareSizeChange::toJSON() const {
    return {{"before", jsonFrom(before)}, {"after", jsonFrom(after)}};
}

CompareSizeChange CompareSizeChange::fromJSON(const JSONReader& in) {
    return {.before = in.required<PixelSize>("before"), .after = in.required<PixelSize>("after")};
}

nlohmann::ordered_json CompareRegion::toJSON() const {
    nlohmann::ordered_json out = {{"index", index}, {"kind", kind}, {"rect", jsonFrom(rect)}};
    putIfPresent(out, "screenRect", screenRect);
    putIfPresent(out, "beforeRect", beforeRect);
    out["areaFraction"] = areaFraction;
    out["meanDelta"] = meanDelta;
    putIfPresent(out, "textBefore", textBefore);
    putIfPresent(out, "textAfter", textAfter);
    return out;
}

CompareRegion CompareRegion::fromJSON(const JSONReader& in) {
    return {.index = in.required<std::int64_t>("index"),
            .kind = in.required<std::string>("kind"),
            .rect = in.required<PixelRect>("rect"),
            .screenRect = in.optional<ScreenRect>("screenRect"),
            .beforeRect = in.optional<PixelRect>("beforeRect"),
            .areaFraction = in.required<double>("areaFraction"),
            .meanDelta = in.required<double>("meanDelta"),
            .textBefore = in.optional<std::string>("textBefore"),
            .textAfter = in.optional<std::string>("textAfter")};
}

nlohmann::ordered_json CompareTextLine::toJSON() const {
    return {{"text", text}, {"rect", jsonFrom(rect)}};
}

CompareTextLine CompareTextLine::fromJSON(const JSONReader& in) {
    return {.text = in.required<std::string>("text"), .rect = in.required<PixelRect>("rect")};
}

nlohmann::ordered_json CompareTextChange::toJSON() const {
    return {{"before", before}, {"after", after}, {"rect", jsonFrom(rect)}};
}

CompareTextChange CompareTextChange::fromJSON(const JSONReader& in) {
    return {.before = in.required<std::string>("before"),
            .after = in.required<std::string>("after"),
            .rect = in.required<PixelRect>("rect")};
}

nlohmann::ordered_json CompareTextChanges::toJSON() const {
    return {
        {"added", jsonFrom(added)}, {"removed", jsonFrom(removed)}, {"changed", jsonFrom(changed)}};
}

CompareTextChanges CompareTextChanges::fromJSON(const JSONReader& in) {
    return {.added = in.required<std::vector<CompareTextLine>>("added"),
            .removed = in.required<std::vector<CompareTextLine>>("removed"),
            .changed = in.required<std::vector<CompareTextChange>>("changed")};
}

nlohmann::ordered_json CompareImage::toJSON() const {
    nlohmann::ordered_json out = {{"kind", kind}, {"image", image.toJSON()}};
    putIfPresent(out, "documentPath", documentPath);
    return out;
}

CompareImage CompareImage::fromJSON(const JSONReader& in) {
    return {.kind = in.required<std::string>("kind"),
            .image = in.required<ImageResult>("image"),
            .documentPath = in.optional<std::string>("documentPath")};
}

std::optional<std::string> CompareResult::auditOutputPath() const {
    if (!images.empty()) return images.front().image.path;
    return after.path;
}

nlohmann::ordered_json CompareResult::toJSON() const {
    nlohmann::ordered_json out = {{"changed", changed},
                                  {"changeScore", changeScore},
                                  {"comparedPixelCount", comparedPixelCount},
                                  {"ignoredPixelCount", ignoredPixelCount},
                                  {"alignment", alignment.toJSON()}};
    putIfPresent(out, "sizeChanged", sizeChanged);
    out["before"] = before.toJSON();
    out["after"] = after.toJSON();
    out["regions"] = jsonFrom(regions);
    out["regionsTruncated"] = regionsTruncated;
    putIfPresent(out, "textChanges", textChanges);
    putIfPresent(out, "redactions", redactions);
    out["warnings"] = jsonFrom(warnings);
    out["images"] = jsonFrom(images);
    out["coordinates"] = coordinates;
    return out;
}

CompareResult CompareResult::fromJSON(const JSONReader& in) {
    return {.changed = in.required<bool>("changed"),
            .changeScore = in.required<double>("changeScore"),
            .comparedPixelCount = in.required<std::int64_t>("comparedPixelCount"),
            .ignoredPixelCount = in.required<std::int64_t>("ignoredPixelCount"),
            .alignment = in.required<CompareAlignment>("alignment"),
            .sizeChanged = in.optional<CompareSizeChange>("sizeChanged"),
            .before = in.required<CompareSideInfo>("before"),
            .after = in.required<CompareSideInfo>("after"),
            .regions = in.required<std::vector<CompareRegion>>("regions"),
            .regionsTruncated = in.required<std::int64_t>("regionsTruncated"),
            .textChanges = in.optional<CompareTextChanges>("textChanges"),
            .redactions = in.optional<std::vector<Redaction>>("redactions"),
            .warnings = in.required<std::vector<std::string>>("warnings"),
            .images = in.required<std::vector<CompareImage>>("images"),
            .coordinates = in.required<std::string>("coordinates")};
}

} // namespace vorn
