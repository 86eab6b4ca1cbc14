#include "VornLibrary/ArtifactOrigin.hpp"

#include "VornCore/JSON/JSONReader.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vorn {
namespace {

TEST(ArtifactOriginTest, RoundTripsEveryStoredStringAndRefusesOthers) {
    const std::pair<ArtifactOrigin, std::string_view> cases[] = {
        {ArtifactOrigin::humanCapture, "human_capture"},
        {ArtifactOrigin::agentCapture, "agent_capture"},
        {ArtifactOrigin::imported, "imported"},
        {ArtifactOrigin::derived, "derived"},
        {ArtifactOrigin::clipboard, "clipboard"},
    };
    std::vector<ArtifactOrigin> declared;
    for (const auto& [origin, raw] : cases) {
        SCOPED_TRACE(raw);
        EXPECT_EQ(rawValue(origin), raw);
        EXPECT_EQ(artifactOriginFromRawValue(raw), origin);
        const auto json = JSONEncoding<ArtifactOrigin>::toJSON(origin);
        EXPECT_EQ(JSONReader(json).as<ArtifactOrigin>(), origin);
        declared.push_back(origin);
    }
    EXPECT_EQ(std::vector(allArtifactOrigins().begin(), allArtifactOrigins().end()), declared);
    for (const auto raw : {"Human_Capture", "humanCapture", "", "agent"})
        EXPECT_EQ(artifactOriginFromRawValue(raw), std::nullopt) << raw;
}

TEST(ArtifactOriginTest, InfersDerivedOnlyForDocuments) {
    EXPECT_EQ(inferredArtifactOrigin(LibraryItemKind::document), ArtifactOrigin::derived);
    for (const auto kind :
         {LibraryItemKind::screenshot, LibraryItemKind::recording, LibraryItemKind::gif})
        EXPECT_EQ(inferredArtifactOrigin(kind), ArtifactOrigin::humanCapture) << rawValue(kind);
}

} // namespace
} // namespace vorn
