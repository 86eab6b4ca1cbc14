#pragma once

#include "VornCore/JSON/JSONCodingTraits.hpp"
#include "VornLibrary/LibraryItemKind.hpp"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <optional>
#include <string_view>

namespace vorn {

// How a Library item came to be. Stored in item.origin, and written in JSON, as its raw string.
enum class ArtifactOrigin { humanCapture, agentCapture, imported, derived, clipboard };

// Every case, in declaration order.
const std::array<ArtifactOrigin, 5>& allArtifactOrigins();
std::string_view rawValue(ArtifactOrigin origin);
// None for any other text.
std::optional<ArtifactOrigin> artifactOriginFromRawValue(std::string_view raw);

// The origin assumed for an item that records none: derived for a document, a capture by the
// user for every other kind. The migration that introduced origins applies the same rule in SQL.
ArtifactOrigin inferredArtifactOrigin(LibraryItemKind kind);

template <>
struct JSONDecoding<ArtifactOrigin> {
    static ArtifactOrigin fromJSON(const JSONReader& in);
};

template <>
struct JSONEncoding<ArtifactOrigin> {
    static nlohmann::ordered_json toJSON(ArtifactOrigin origin);
};

} // namespace vorn
