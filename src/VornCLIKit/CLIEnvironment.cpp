#include "VornCLIKit/CLIEnvironment.hpp"

#include "VornCLIKit/AppConnector.hpp"
#include "VornCore/Text/UnicodeText.hpp"

#include "VornCore/Environment/EnvironmentAliases.hpp"
#include "VornCore/Identity/ProductIdentity.hpp"

#include "Platform/Environment/FixedEnvironment.hpp"
#include "Platform/Folders/UserFolders.hpp"

#include <algorithm>
#include <cctype>
#include <mutex>

#include <unistd.h>

namespace vorn {

const std::vector<std::string>& CLIEnvironment::aliasedVariables() {
    static const std::vector<std::string> names = {socketVariable, noLaunchVariable,
                                                   offlineVariable};
    return names;
}

bool CLIEnvironment::isSwitchOn(const std::string& value) {
    const std::string lower = rootLowerCased(value);
    return lower == "1" || lower == "true" || lower == "yes";
}

CLIEnvironment CLIEnvironment::live(const platform::Environment& processEnvironment,
                                    bool handlingInterrupts, const std::string& argv0) {
    const platform::FixedEnvironment variables(processEnvironment.variables());
    const platform::UserFolders folders(variables);

    CLIEnvironment env;
    env.variables = variables.variables();
    env.executablePath = ExecutableLocator::currentExecutablePath(argv0);

    // The current name wins whenever it is set, even empty; an empty path means the default.
    std::filesystem::path socket = ProductIdentity::agentSocketURL(folders);
    if (const auto value = EnvironmentAliases::value(socketVariable, variables);
        value && !value->empty())
        socket = std::filesystem::absolute(*value);
    std::shared_ptr<AppLaunching> launcher;
    if (!isSwitchOn(EnvironmentAliases::value(noLaunchVariable, variables).value_or("")))
        launcher = std::make_shared<AppBesideToolLauncher>(env.executablePath);

    env.standardOutput = std::make_shared<FileDescriptorSink>(1);
    env.standardError = std::make_shared<FileDescriptorSink>(2);
    env.stdoutIsTTY = ::isatty(1) == 1;
    env.connector = std::make_shared<AppConnector>(std::move(socket), std::move(launcher));
    env.opener = std::make_shared<XDGFileOpener>();
    env.homeDirectory = folders.home();
    env.stagingDirectory = ProductIdentity::supportDirectory(folders) / "agent-input";
    std::error_code error;
    env.currentDirectory = std::filesystem::current_path(error);
    if (handlingInterrupts) {
        static std::once_flag once;
        static std::shared_ptr<InterruptSignal> processSignal;
        std::call_once(once, [] { processSignal = InterruptSignal::sigint(); });
        env.interrupts = processSignal;
    }
    return env;
}

std::filesystem::path CLIEnvironment::absoluteURL(const std::string& path) const {
    std::filesystem::path result;
    if (path == "~")
        result = homeDirectory;
    else if (path.starts_with("~/"))
        result = homeDirectory / path.substr(2);
    else
        result = path;
    if (result.is_relative()) result = currentDirectory / result;
    return result.lexically_normal();
}

} // namespace vorn
