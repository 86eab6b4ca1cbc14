#include "VornAutomation/LibraryItemSummary.hpp"

#include "VornAutomation/WireCoding.hpp"

#include "VornCore/JSON/JSONReader.hpp"

namespace vorn {

nlohmann::ordered_json SnippetHighlight::toJSON() const {
    return {{"start", start}, {"length", length}};
}

SnippetHighlight SnippetHighlight::fromJSON(const JSONReader& in) {
    return {.start = in.required<std::int64_t>("start"),
            .length = in.required<std::int64_t>("length")};
}

nlohmann::ordered_json LibraryItemSummary::toJSON() const {
    nlohmann::ordered_json out = {{"id", id}};
    putIfPresent(out, "title", title);
    out["capturedAt"] = WireCoding::encodeDate(capturedAt);
    putIfPresent(out, "appName", appName);
    putIfPresent(out, "bundleIdentifier", bundleIdentifier);
    putIfPresent(out, "path", path);
    putIfPresent(out, "thumbnailPath", thumbnailPath);
    putIfPresent(out, "snippet", snippet);
    putIfPresent(out, "highlights", highlights);
    putIfPresent(out, "kind", kind);
    putIfPresent(out, "windowTitle", windowTitle);
    putIfPresent(out, "pixelSize", pixelSize);
    putIfPresent(out, "durationSeconds", durationSeconds);
    putIfPresent(out, "tags", tags);
    putIfPresent(out, "favorite", favorite);
    if (metadata) out["metadata"] = metadata->toJSON(WireCoding::options());
    putIfPresent(out, "ocrState", ocrState);
    putIfPresent(out, "itemID", itemID);
    putIfPresent(out, "revision", revision);
    putIfPresent(out, "origin", origin);
    putIfPresent(out, "createdBy", createdBy);
    if (updatedAt) out["updatedAt"] = WireCoding::encodeDate(*updatedAt);
    putIfPresent(out, "derivedFrom", derivedFrom);
    putIfPresent(out, "collectionIDs", collectionIDs);
    putIfPresent(out, "note", note);
    putIfPresent(out, "noteSnippet", noteSnippet);
    putIfPresent(out, "noteHighlights", noteHighlights);
    return out;
}

LibraryItemSummary LibraryItemSummary::fromJSON(const JSONReader& in) {
    return {.id = in.required<std::string>("id"),
            .title = in.optional<std::string>("title"),
            .capturedAt = in.required<Date>("capturedAt"),
            .appName = in.optional<std::string>("appName"),
            .bundleIdentifier = in.optional<std::string>("bundleIdentifier"),
            .path = in.optional<std::string>("path"),
            .thumbnailPath = in.optional<std::string>("thumbnailPath"),
            .snippet = in.optional<std::string>("snippet"),
            .highlights = in.optional<std::vector<SnippetHighlight>>("highlights"),
            .kind = in.optional<std::string>("kind"),
            .windowTitle = in.optional<std::string>("windowTitle"),
            .pixelSize = in.optional<PixelSize>("pixelSize"),
            .durationSeconds = in.optional<double>("durationSeconds"),
            .tags = in.optional<std::vector<std::string>>("tags"),
            .favorite = in.optional<bool>("favorite"),
            .metadata = in.optional<CaptureMetadata>("metadata"),
            .ocrState = in.optional<std::string>("ocrState"),
            .itemID = in.optional<std::string>("itemID"),
            .revision = in.optional<std::int64_t>("revision"),
            .origin = in.optional<std::string>("origin"),
            .createdBy = in.optional<ActorSummary>("createdBy"),
            .updatedAt = in.optional<Date>("updatedAt"),
            .derivedFrom = in.optional<std::string>("derivedFrom"),
            .collectionIDs = in.optional<std::vector<std::string>>("collectionIDs"),
            .note = in.optional<std::string>("note"),
            .noteSnippet = in.optional<std::string>("noteSnippet"),
            .noteHighlights = in.optional<std::vector<SnippetHighlight>>("noteHighlights")};
}

} // namespace vorn
