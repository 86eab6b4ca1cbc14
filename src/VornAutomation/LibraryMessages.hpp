#pragma once

#include "VornAutomation/AuditableResult.hpp"
#include "VornAutomation/AutomationMethod.hpp"
#include "VornAutomation/ImageResult.hpp"
#include "VornAutomation/LibraryItemSummary.hpp"
#include "VornAutomation/WireMessageHash.hpp"

#include "VornCore/JSON/JSONCodingOptions.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

class JSONReader;

// The params of "library_search". Every field may be absent; the Library tools apply the
// defaults and refuse values outside what they accept.
struct LibrarySearchParams {
    static constexpr std::int64_t defaultLimit = 20;
    static constexpr std::int64_t maximumLimit = 200;

    std::optional<std::string> query = std::nullopt;
    std::optional<std::string> bundleIdentifier = std::nullopt;
    std::optional<Date> since = std::nullopt;
    std::optional<Date> until = std::nullopt;
    std::optional<std::int64_t> limit = std::nullopt;
    std::optional<std::vector<std::string>> kinds = std::nullopt;
    std::optional<std::vector<std::string>> tags = std::nullopt;
    std::optional<bool> favoritesOnly = std::nullopt;
    std::optional<std::string> appName = std::nullopt;
    std::optional<std::string> sort = std::nullopt; // relevance, newest, oldest, collection
    std::optional<std::int64_t> offset = std::nullopt;
    std::optional<std::string> collectionID = std::nullopt;
    std::optional<bool> articlesOnly = std::nullopt;

    // The page size: 20 when absent, else the limit kept within 1...200 without an error.
    std::int64_t effectiveLimit() const;

    bool operator==(const LibrarySearchParams&) const = default;
    nlohmann::ordered_json toJSON() const;
    static LibrarySearchParams fromJSON(const JSONReader& in);
};

struct LibrarySearchResult {
    std::vector<LibraryItemSummary> items{};
    std::optional<std::int64_t> totalMatches = std::nullopt; // before limit and offset

    bool operator==(const LibrarySearchResult&) const = default;
    nlohmann::ordered_json toJSON() const;
    static LibrarySearchResult fromJSON(const JSONReader& in);
};

struct LibraryGetParams {
    std::string id{}; // a UUID in either letter case; white space around it is ignored
    std::optional<std::int64_t> maxDimension = std::nullopt;
    std::optional<bool> inlineImage = std::nullopt; // "inline" on the wire

    bool operator==(const LibraryGetParams&) const = default;
    nlohmann::ordered_json toJSON() const;
    static LibraryGetParams fromJSON(const JSONReader& in);
};

// One Library item with an image of it and its text.
struct LibraryGetResult {
    LibraryItemSummary item{};
    ImageResult image;
    std::optional<std::string> documentPath = std::nullopt; // documents only
    std::optional<std::string> ocrText = std::nullopt;

    std::optional<std::string> auditOutputPath() const { return image.path; }

    bool operator==(const LibraryGetResult&) const = default;
    nlohmann::ordered_json toJSON() const;
    static LibraryGetResult fromJSON(const JSONReader& in);
};

static_assert(AuditableResult<LibraryGetResult>);

namespace Methods {
struct LibrarySearch {
    using Params = LibrarySearchParams;
    using Result = LibrarySearchResult;
    static constexpr AutomationMethod method = AutomationMethod::librarySearch;
};
struct LibraryGet {
    using Params = LibraryGetParams;
    using Result = LibraryGetResult;
    static constexpr AutomationMethod method = AutomationMethod::libraryGet;
};
} // namespace Methods

template <>
inline constexpr bool isWireMessage<LibrarySearchParams> = true;
template <>
inline constexpr bool isWireMessage<LibrarySearchResult> = true;
template <>
inline constexpr bool isWireMessage<LibraryGetParams> = true;
template <>
inline constexpr bool isWireMessage<LibraryGetResult> = true;

} // namespace vorn
