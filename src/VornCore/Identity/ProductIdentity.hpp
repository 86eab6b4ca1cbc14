#pragma once

#include "VornCore/Identity/BuildVariant.hpp"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::platform {
class UserFolders;
}

// The product's names and places. Everything that names the product or a place of its own
// comes from here, so both programs agree on them in either build variant.
namespace vorn::ProductIdentity {

// The names of one build variant: a plain value, equal when every field is.
struct Values {
    explicit Values(BuildVariant variant);

    BuildVariant variant;
    std::string name;             // shown to people; also the support folder's name
    std::string bundleIdentifier; // also the logging subsystem and the preferences domain
    std::string cliName;
    std::string mcpServerName;
    std::vector<std::string> urlSchemes;

    bool operator==(const Values&) const = default;

    // base/<name>
    std::filesystem::path supportDirectory(const std::filesystem::path& base) const;
    // base/<name>/agent.sock
    std::filesystem::path agentSocketURL(const std::filesystem::path& base) const;
};

// The running process's variant and its values; the same as currentBuildVariant().
BuildVariant variant();
const Values& current();
bool isDev();
const std::string& name();
const std::string& bundleIdentifier();
const std::string& cliName();
const std::string& mcpServerName();

// The support folder and agent socket of the running variant in the user's data home
// ($XDG_DATA_HOME, else ~/.local/share). The folders come from the program's entry, which
// alone reads the live environment. Nothing is created here and the socket path's length is
// not checked.
std::filesystem::path supportDirectory(const platform::UserFolders& folders);
std::filesystem::path agentSocketURL(const platform::UserFolders& folders);

// "bin/" and the tool's name: where the command-line tool sits relative to the install prefix
// (the parent of the programs' folder), which holds both programs in its bin/ folder.
const std::string& helperRelativePath();

// Fixed in both variants.
std::string_view executableName();  // the app's executable file name, in <prefix>/bin
std::string_view claudeSkillName(); // the AI assistant skill's folder, also the MCP bundle's name
std::string_view iconName();
std::string_view licenseName();
std::string_view licenseURL();
std::string_view supportURL();
std::string_view agentSetupGuideURL();
std::string_view supportEmail();
std::string_view copyright();

} // namespace vorn::ProductIdentity
