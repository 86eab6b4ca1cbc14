#include "VornCore/Identity/ProductIdentity.hpp"

#include "Platform/Folders/UserFolders.hpp"

namespace vorn::ProductIdentity {
namespace {

constexpr std::string_view webSite = "https://kivvo.orvaneworks.com";

} // namespace

Values::Values(BuildVariant variantValue) : variant(variantValue) {
    switch (variantValue) {
    case BuildVariant::release:
        name = "Kivvo Studio";
        bundleIdentifier = "com.orvaneworks.kivvostudio";
        cliName = "kivvo";
        urlSchemes = {"kivvo", "vornhold"};
        break;
    case BuildVariant::dev:
        name = "Kivvo Studio Dev";
        bundleIdentifier = "com.orvaneworks.kivvostudio.dev";
        cliName = "kivvo-dev";
        urlSchemes = {"kivvo-dev"};
        break;
    }
    mcpServerName = cliName;
}

std::filesystem::path Values::supportDirectory(const std::filesystem::path& base) const {
    return base / name;
}

std::filesystem::path Values::agentSocketURL(const std::filesystem::path& base) const {
    return supportDirectory(base) / "agent.sock";
}

BuildVariant variant() { return currentBuildVariant(); }

const Values& current() {
    static const Values values(currentBuildVariant());
    return values;
}

bool isDev() { return variant() == BuildVariant::dev; }
const std::string& name() { return current().name; }
const std::string& bundleIdentifier() { return current().bundleIdentifier; }
const std::string& cliName() { return current().cliName; }
const std::string& mcpServerName() { return current().mcpServerName; }

std::filesystem::path supportDirectory(const platform::UserFolders& folders) {
    return current().supportDirectory(folders.dataHome());
}

std::filesystem::path agentSocketURL(const platform::UserFolders& folders) {
    return current().agentSocketURL(folders.dataHome());
}

const std::string& helperRelativePath() {
    static const std::string path = "bin/" + cliName();
    return path;
}

std::string_view executableName() { return "kivvo-studio"; }
std::string_view claudeSkillName() { return "kivvo-studio"; }
std::string_view iconName() { return "AppIcon"; }
std::string_view licenseName() { return "Kivvo Studio End-User License Agreement"; }

std::string_view licenseURL() {
    static const std::string url = std::string(webSite) + "/eula.html";
    return url;
}

std::string_view supportURL() {
    static const std::string url = std::string(webSite) + "/support.html";
    return url;
}

std::string_view agentSetupGuideURL() {
    static const std::string url = std::string(webSite) + "/connect.html";
    return url;
}

std::string_view supportEmail() { return "support@orvaneworks.com"; }
std::string_view copyright() { return "© 2026 Orvane Works"; }

} // namespace vorn::ProductIdentity
