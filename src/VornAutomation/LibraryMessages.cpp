#include "VornAutomation/LibraryMessages.hpp"

#include "VornAutomation/WireCoding.hpp"

#include "VornCore/JSON/JSONReader.hpp"

#include <algorithm>

namespace vorn {
namespace {

void putDateIfPresent(nlohmann::ordered_json& out, const std::string& key,
                      const std::optional<Date>& date) {
    if (date) out[key] = WireCoding::encodeDate(*date);
}

} // namespace

std::int64_t LibrarySearchParams::effectiveLimit() const {
    if (!limit) return defaultLimit;
    return std::clamp<std::int64_t>(*limit, 1, maximumLimit);
}

nlohmann::ordered_json LibrarySearchParams::toJSON() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    putIfPresent(out, "query", query);
    putIfPresent(out, "bundleIdentifier", bundleIdentifier);
    putDateIfPresent(out, "since", since);
    putDateIfPresent(out, "until", until);
    putIfPresent(out, "limit", limit);
    putIfPresent(out, "kinds", kinds);
    putIfPresent(out, "tags", tags);
    putIfPresent(out, "favoritesOnly", favoritesOnly);
    putIfPresent(out, "appName", appName);
    putIfPresent(out, "sort", sort);
    putIfPresent(out, "offset", offset);
    putIfPresent(out, "collectionID", collectionID);
    putIfPresent(out, "articlesOnly", articlesOnly);
    return out;
}

LibrarySearchParams LibrarySearchParams::fromJSON(const JSONReader& in) {
    return {.query = in.optional<std::string>("query"),
            .bundleIdentifier = in.optional<std::string>("bundleIdentifier"),
            .since = in.optional<Date>("since"),
            .until = in.optional<Date>("until"),
            .limit = in.optional<std::int64_t>("limit"),
            .kinds = in.optional<std::vector<std::string>>("kinds"),
            .tags = in.optional<std::vector<std::string>>("tags"),
            .favoritesOnly = in.optional<bool>("favoritesOnly"),
            .appName = in.optional<std::string>("appName"),
            .sort = in.optional<std::string>("sort"),
            .offset = in.optional<std::int64_t>("offset"),
            .collectionID = in.optional<std::string>("collectionID"),
            .articlesOnly = in.optional<bool>("articlesOnly")};
}

nlohmann::ordered_json LibrarySearchResult::toJSON() const {
    nlohmann::ordered_json out = {{"items", jsonFrom(items)}};
    putIfPresent(out, "totalMatches", totalMatches);
    return out;
}

LibrarySearchResult LibrarySearchResult::fromJSON(const JSONReader& in) {
    return {.items = in.required<std::vector<LibraryItemSummary>>("items"),
            .totalMatches = in.optional<std::int64_t>("totalMatches")};
}

nlohmann::ordered_json LibraryGetParams::toJSON() const {
    nlohmann::ordered_json out = {{"id", id}};
    putIfPresent(out, "maxDimension", maxDimension);
    putIfPresent(out, "inline", inlineImage);
    return out;
}

LibraryGetParams LibraryGetParams::fromJSON(const JSONReader& in) {
    return {.id = in.required<std::string>("id"),
            .maxDimension = in.optional<std::int64_t>("maxDimension"),
            .inlineImage = in.optional<bool>("inline")};
}

nlohmann::ordered_json LibraryGetResult::toJSON() const {
    nlohmann::ordered_json out = {{"item", item.toJSON()}, {"image", image.toJSON()}};
    putIfPresent(out, "documentPath", documentPath);
    putIfPresent(out, "ocrText", ocrText);
    return out;
}

LibraryGetResult LibraryGetResult::fromJSON(const JSONReader& in) {
    return {.item = in.required<LibraryItemSummary>("item"),
            .image = in.required<ImageResult>("image"),
            .documentPath = in.optional<std::string>("documentPath"),
            .ocrText = in.optional<std::string>("ocrText")};
}

} // namespace vorn
