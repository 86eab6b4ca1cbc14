#pragma once

#include "VornCLIKit/CLIEnvironment.hpp"
#include "VornCLIKit/CLIExitCode.hpp"
#include "VornCLIKit/CLIOptions.hpp"

#include "VornAutomation/HelloMessages.hpp"

#include <asio/awaitable.hpp>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>

namespace vorn {

// An open connection to the app on which hello is already said. The hello result is absent
// when the app does not know the method.
struct AppSession {
    std::shared_ptr<AutomationCalling> client;
    std::optional<HelloResult> hello;

    // Says hello with the tool's version; method_not_found gives none, anything else throws.
    static asio::awaitable<std::optional<HelloResult>>
    sayHello(AutomationCalling& client, const std::string& clientName,
             std::chrono::steady_clock::duration timeout);
};

// The end of a command that has printed everything itself and needs only its exit status.
class CLIExit : public std::exception {
public:
    explicit CLIExit(CLIExitCode code) : code(code) {}
    const char* what() const noexcept override { return "exit"; }
    CLIExitCode code;
};

// One command's setting: its environment, output form and time limits. A plain value.
struct CommandContext {
    CommandContext(const GlobalOptions& options, CLIEnvironment env);

    CLIEnvironment env;
    bool json;
    std::chrono::milliseconds timeout;        // each request to the app, hello included
    std::chrono::milliseconds offlineTimeout; // each recognition pass the tool runs itself

    // Connects (launching the app when allowed and possible) and says hello; a failed hello
    // closes the connection before its error goes on.
    asio::awaitable<AppSession> session(bool launchIfNeeded) const;
};

} // namespace vorn
