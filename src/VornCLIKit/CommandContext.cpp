#include "VornCLIKit/CommandContext.hpp"

#include "VornCLIKit/VornCLI.hpp"

#include "VornAutomation/AutomationMethod.hpp"

#include "VornCore/Identity/ProductIdentity.hpp"

namespace vorn {

CommandContext::CommandContext(const GlobalOptions& options, CLIEnvironment env)
    : env(std::move(env)), json(options.json.value_or(!this->env.stdoutIsTTY)),
      timeout(GlobalOptions::duration(options.timeout.value_or(60))),
      offlineTimeout(GlobalOptions::duration(options.timeout.value_or(180))) {}

asio::awaitable<std::optional<HelloResult>>
AppSession::sayHello(AutomationCalling& client, const std::string& clientName,
                     std::chrono::steady_clock::duration timeout) {
    const HelloParams params{.clientName = clientName,
                             .clientVersion = std::string(VornCLI::version),
                             .protocolVersion = AutomationProtocol::version};
    std::optional<HelloResult> result;
    try {
        result = co_await client.call<Methods::Hello>(params, timeout);
    } catch (const VornError& error) {
        if (error.code().rawValue() != "method_not_found") throw;
    }
    co_return result;
}

asio::awaitable<AppSession> CommandContext::session(bool launchIfNeeded) const {
    auto client = co_await env.connector->connect(launchIfNeeded, env.consentObservers);
    std::optional<HelloResult> hello;
    try {
        hello = co_await AppSession::sayHello(*client, ProductIdentity::cliName(), timeout);
    } catch (...) {
        client->close();
        throw;
    }
    co_return AppSession{std::move(client), std::move(hello)};
}

} // namespace vorn
