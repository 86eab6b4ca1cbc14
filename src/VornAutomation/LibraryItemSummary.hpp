#pragma once

#include "VornAutomation/ActorSummary.hpp"
#include "VornAutomation/WireMessageHash.hpp"

#include "VornCore/Capture/CaptureMetadata.hpp"
#include "VornCore/Geometry/PixelSize.hpp"
#include "VornCore/JSON/JSONCodingOptions.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

class JSONReader;

// One highlighted range of an excerpt, in user-perceived characters of that excerpt.
struct SnippetHighlight {
    std::int64_t start = 0;
    std::int64_t length = 0;

    bool operator==(const SnippetHighlight&) const = default;
    nlohmann::ordered_json toJSON() const;
    static SnippetHighlight fromJSON(const JSONReader& in);
};

// One Library item as agents, the MCP server and the command line receive it. Built on the app
// side from the Library's own record, so the command-line tool never links the Library.
struct LibraryItemSummary {
    std::string id{};
    std::optional<std::string> title = std::nullopt;
    Date capturedAt{};
    std::optional<std::string> appName = std::nullopt;
    std::optional<std::string> bundleIdentifier = std::nullopt;
    std::optional<std::string> path = std::nullopt;
    std::optional<std::string> thumbnailPath = std::nullopt;
    std::optional<std::string> snippet = std::nullopt;
    std::optional<std::vector<SnippetHighlight>> highlights = std::nullopt;
    std::optional<std::string> kind = std::nullopt; // screenshot, recording, gif, document
    std::optional<std::string> windowTitle = std::nullopt;
    std::optional<PixelSize> pixelSize = std::nullopt;
    std::optional<double> durationSeconds = std::nullopt;
    std::optional<std::vector<std::string>> tags = std::nullopt;
    std::optional<bool> favorite = std::nullopt;
    std::optional<CaptureMetadata> metadata = std::nullopt;
    std::optional<std::string> ocrState = std::nullopt; // pending, done, failed, skipped
    std::optional<std::string> itemID = std::nullopt;
    std::optional<std::int64_t> revision = std::nullopt;
    std::optional<std::string> origin = std::nullopt;
    std::optional<ActorSummary> createdBy = std::nullopt;
    std::optional<Date> updatedAt = std::nullopt;
    std::optional<std::string> derivedFrom = std::nullopt;
    std::optional<std::vector<std::string>> collectionIDs = std::nullopt;
    std::optional<std::string> note = std::nullopt;
    std::optional<std::string> noteSnippet = std::nullopt;
    std::optional<std::vector<SnippetHighlight>> noteHighlights = std::nullopt;

    bool operator==(const LibraryItemSummary&) const = default;
    nlohmann::ordered_json toJSON() const;
    static LibraryItemSummary fromJSON(const JSONReader& in);
};

template <>
inline constexpr bool isWireMessage<SnippetHighlight> = true;
template <>
inline constexpr bool isWireMessage<LibraryItemSummary> = true;

} // namespace vorn
