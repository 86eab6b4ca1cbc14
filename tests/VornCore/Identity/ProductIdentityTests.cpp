#include "VornCore/Identity/ProductIdentity.hpp"

#include "Platform/Environment/FakeEnvironment.hpp"
#include "Platform/Folders/UserFolders.hpp"
#include "VornCore/Identity/VornLog.hpp"

#include <gtest/gtest.h>
#include <spdlog/logger.h>

#include <algorithm>

namespace vorn {
namespace {

using platform::FakeEnvironment;
using platform::UserFolders;

TEST(ProductIdentityTest, KeepsEachVariantsNamesApart) {
    // Both variants install side by side, so no name one of them claims may clash.
    const ProductIdentity::Values release(BuildVariant::release);
    const ProductIdentity::Values dev(BuildVariant::dev);
    EXPECT_EQ(release.variant, BuildVariant::release);
    EXPECT_EQ(dev.variant, BuildVariant::dev);
    EXPECT_NE(release.name, dev.name);
    EXPECT_NE(release.bundleIdentifier, dev.bundleIdentifier);
    EXPECT_NE(release.cliName, dev.cliName);
    EXPECT_NE(release.mcpServerName, dev.mcpServerName);
    for (const auto& scheme : dev.urlSchemes)
        EXPECT_EQ(std::count(release.urlSchemes.begin(), release.urlSchemes.end(), scheme), 0)
            << scheme;

    EXPECT_NE(release, dev);
    EXPECT_EQ(release, ProductIdentity::Values(BuildVariant::release));
}

TEST(ProductIdentityTest, KeepsEachVariantsPlacesApart) {
    const std::filesystem::path base = "/home/ada/.local/share";
    const ProductIdentity::Values release(BuildVariant::release);
    const ProductIdentity::Values dev(BuildVariant::dev);
    EXPECT_EQ(release.supportDirectory(base), "/home/ada/.local/share/Kivvo Studio");
    EXPECT_EQ(release.agentSocketURL(base), "/home/ada/.local/share/Kivvo Studio/agent.sock");
    EXPECT_EQ(dev.supportDirectory(base), "/home/ada/.local/share/Kivvo Studio Dev");
    EXPECT_EQ(dev.agentSocketURL(base), "/home/ada/.local/share/Kivvo Studio Dev/agent.sock");
}

TEST(ProductIdentityTest, PutsTheRunningVariantsPlacesInTheGivenDataHome) {
    const UserFolders folders(FakeEnvironment{{"HOME", "/home/ada"}, {"XDG_DATA_HOME", "/data"}});
    const auto& name = ProductIdentity::name();
    EXPECT_EQ(ProductIdentity::supportDirectory(folders), std::filesystem::path("/data") / name);
    EXPECT_EQ(ProductIdentity::agentSocketURL(folders),
              std::filesystem::path("/data") / name / "agent.sock");

    const UserFolders defaults(FakeEnvironment{{"HOME", "/home/ada"}});
    EXPECT_EQ(ProductIdentity::supportDirectory(defaults),
              std::filesystem::path("/home/ada/.local/share") / name);
}

TEST(ProductIdentityTest, DescribesTheRunningVariant) {
    const auto variant = ProductIdentity::variant();
    EXPECT_EQ(variant, currentBuildVariant());
    EXPECT_EQ(ProductIdentity::current(), ProductIdentity::Values(variant));
    EXPECT_EQ(ProductIdentity::isDev(), variant == BuildVariant::dev);
    EXPECT_EQ(ProductIdentity::bundleIdentifier(), ProductIdentity::current().bundleIdentifier);
    EXPECT_EQ(ProductIdentity::mcpServerName(), ProductIdentity::cliName());
    EXPECT_EQ(ProductIdentity::helperRelativePath(),
              ProductIdentity::isDev() ? "bin/kivvo-dev" : "bin/kivvo");
}

TEST(VornLogTest, LogsUnderTheRunningVariantsBundleIdentifier) {
    EXPECT_EQ(VornLog::subsystem(), ProductIdentity::bundleIdentifier());
    EXPECT_EQ(VornLog::logger("Capture")->name(), VornLog::subsystem() + ":Capture");
    EXPECT_EQ(VornLog::logger("Capture"), VornLog::logger("Capture"));
}

} // namespace
} // namespace vorn
