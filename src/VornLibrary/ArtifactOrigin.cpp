#include "VornLibrary/ArtifactOrigin.hpp"

#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/JSON/RawValues.hpp"

#include <nlohmann/json.hpp>

#include <string>

namespace vorn {

namespace {

constexpr RawValueTable<ArtifactOrigin, 5> originRawValues{{
    {ArtifactOrigin::humanCapture, "human_capture"},
    {ArtifactOrigin::agentCapture, "agent_capture"},
    {ArtifactOrigin::imported, "imported"},
    {ArtifactOrigin::derived, "derived"},
    {ArtifactOrigin::clipboard, "clipboard"},
}};

} // namespace

const std::array<ArtifactOrigin, 5>& allArtifactOrigins() {
    static const std::array<ArtifactOrigin, 5> all = [] {
        std::array<ArtifactOrigin, 5> cases{};
        for (std::size_t i = 0; i < cases.size(); ++i) cases[i] = originRawValues[i].first;
        return cases;
    }();
    return all;
}

std::string_view rawValue(ArtifactOrigin origin) { return rawValueIn(originRawValues, origin); }

std::optional<ArtifactOrigin> artifactOriginFromRawValue(std::string_view raw) {
    return caseFromRawValue(originRawValues, raw);
}

ArtifactOrigin inferredArtifactOrigin(LibraryItemKind kind) {
    return kind == LibraryItemKind::document ? ArtifactOrigin::derived
                                             : ArtifactOrigin::humanCapture;
}

ArtifactOrigin JSONDecoding<ArtifactOrigin>::fromJSON(const JSONReader& in) {
    return in.asEnum(originRawValues);
}

nlohmann::ordered_json JSONEncoding<ArtifactOrigin>::toJSON(ArtifactOrigin origin) {
    return std::string(rawValue(origin));
}

} // namespace vorn
