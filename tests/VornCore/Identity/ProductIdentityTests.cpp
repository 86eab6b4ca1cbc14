#include "VornCore/Identity/ProductIdentity.hpp"

#include "Platform/Environment/FakeEnvironment.hpp"
#include "Platform/Folders/UserFolders.hpp"
#include "VornCore/Identity/VornLog.hpp"
#include "VornCore/VornCoreModule.hpp"

#include <gtest/gtest.h>
#include <spdlog/logger.h>

namespace vorn {
namespace {

using platform::FakeEnvironment;
using platform::UserFolders;

TEST(ProductIdentityTest, NamesEachVariant) {
    const ProductIdentity::Values release(BuildVariant::release);
    EXPECT_EQ(release.variant, BuildVariant::release);
    EXPECT_EQ(release.name, "Kivvo Studio");
    EXPECT_EQ(release.bundleIdentifier, "com.orvaneworks.kivvostudio");
    EXPECT_EQ(release.cliName, "kivvo");
    EXPECT_EQ(release.mcpServerName, "kivvo");
    EXPECT_EQ(release.urlSchemes, (std::vector<std::string>{"kivvo", "vornhold"}));

    const ProductIdentity::Values dev(BuildVariant::dev);
    EXPECT_EQ(dev.variant, BuildVariant::dev);
    EXPECT_EQ(dev.name, "Kivvo Studio Dev");
    EXPECT_EQ(dev.bundleIdentifier, "com.orvaneworks.kivvostudio.dev");
    EXPECT_EQ(dev.cliName, "kivvo-dev");
    EXPECT_EQ(dev.mcpServerName, "kivvo-dev");
    EXPECT_EQ(dev.urlSchemes, std::vector<std::string>{"kivvo-dev"});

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

TEST(ProductIdentityTest, HasTheFixedNamesAndPages) {
    EXPECT_EQ(ProductIdentity::executableName(), "kivvo-studio");
    EXPECT_EQ(ProductIdentity::claudeSkillName(), "kivvo-studio");
    EXPECT_EQ(ProductIdentity::iconName(), "AppIcon");
    const auto endsWith = [](std::string_view text, std::string_view end) {
        return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
    };
    EXPECT_TRUE(endsWith(ProductIdentity::licenseURL(), "/eula.html"));
    EXPECT_TRUE(endsWith(ProductIdentity::supportURL(), "/support.html"));
    EXPECT_TRUE(endsWith(ProductIdentity::agentSetupGuideURL(), "/connect.html"));
    EXPECT_EQ(VornCoreModule::name, "VornCore");
}

TEST(VornLogTest, LogsUnderTheRunningVariantsBundleIdentifier) {
    EXPECT_EQ(VornLog::subsystem(), ProductIdentity::bundleIdentifier());
    EXPECT_EQ(VornLog::logger("Capture")->name(), VornLog::subsystem() + ":Capture");
    EXPECT_EQ(VornLog::logger("Capture"), VornLog::logger("Capture"));
}

} // namespace
} // namespace vorn
