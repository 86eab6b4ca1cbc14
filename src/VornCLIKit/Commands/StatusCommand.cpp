#include "VornCLIKit/Commands/StatusCommand.hpp"

#include "VornCLIKit/CLIEnvironment.hpp"
#include "VornCLIKit/CLIReport.hpp"
#include "VornCLIKit/CommandContext.hpp"
#include "VornCLIKit/VornCLI.hpp"

#include "VornAutomation/AutomationMethod.hpp"

#include "VornCore/Identity/ProductIdentity.hpp"
#include "VornCore/Text/StringCatalogue.hpp"
#include "VornCore/Text/StringKeys.hpp"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

namespace vorn {

namespace {

void print(const CommandContext& ctx, const StatusCommand::Status& status, std::string text) {
    if (ctx.json) return ctx.env.standardOutput->write(JSONOutput::line(status));
    if (!text.empty() && !text.ends_with('\n')) text.push_back('\n');
    ctx.env.standardOutput->write(text);
}

} // namespace

nlohmann::ordered_json StatusCommand::Status::toJSON() const {
    nlohmann::ordered_json out = {{"running", running},
                                  {"socket", socket},
                                  {"cliVersion", cliVersion},
                                  {"cliProtocolVersion", cliProtocolVersion}};
    if (app) out["app"] = app->toJSON();
    if (compatible) out["compatible"] = *compatible;
    if (message) out["message"] = *message;
    return out;
}

CLI::App& StatusCommand::declare(CLI::App& root) {
    const std::string& product = ProductIdentity::name();
    CLI::App& command = *root.add_subcommand(
        "status", StringCatalogue::text(strings::statusAbstract, {{"product", product}}));
    command.footer(StringCatalogue::text(strings::statusDiscussion));
    command.add_flag("--launch", m_launch,
                     StringCatalogue::text(strings::statusLaunchHelp, {{"product", product}}));
    m_global.declare(command);
    return command;
}

std::string StatusCommand::human(const Status& status) {
    if (!status.app)
        return StringCatalogue::text(strings::statusNoHello, {{"product", ProductIdentity::name()},
                                                              {"path", status.socket}});
    const HelloResult& app = *status.app;
    std::vector<std::string> lines;
    lines.push_back(StringCatalogue::text(
        strings::statusRunning, {{"appName", app.appName},
                                 {"appVersion", app.appVersion},
                                 {"protocolVersion", std::to_string(app.protocolVersion)}}));
    if (status.compatible == false)
        lines.push_back(StringCatalogue::text(
            strings::statusProtocolWarning,
            {{"cli", ProductIdentity::cliName()},
             {"cliVersion", status.cliVersion},
             {"cliProtocolVersion", std::to_string(status.cliProtocolVersion)}}));
    lines.push_back(StringCatalogue::text(strings::statusSocket, {{"path", status.socket}}));
    std::string scopes;
    for (const ConsentScope scope : app.grantedScopes)
        scopes += (scopes.empty() ? "" : ", ") + std::string(rawValue(scope));
    if (scopes.empty()) scopes = StringCatalogue::text(strings::statusNoScopesYet);
    lines.push_back(StringCatalogue::text(strings::statusGrantedScopes, {{"scopes", scopes}}));
    if (app.client) {
        std::string client = app.client->displayName;
        if (app.client->bundleIdentifier) client += " (" + *app.client->bundleIdentifier + ")";
        lines.push_back(StringCatalogue::text(strings::statusThisClient, {{"client", client}}));
    }
    std::string text;
    for (const auto& line : lines) text += (text.empty() ? "" : "\n") + line;
    return text;
}

asio::awaitable<void> StatusCommand::run(const CLIEnvironment& env) {
    const CommandContext ctx(m_global, env);
    Status status{.running = false,
                  .socket = env.connector->socketURL().string(),
                  .cliVersion = std::string(VornCLI::version)};
    std::optional<VornError> notRunning;
    try {
        AppSession session = co_await ctx.session(m_launch);
        status.running = true;
        status.app = session.hello;
        if (session.hello)
            status.compatible = session.hello->protocolVersion == AutomationProtocol::version;
        std::string text;
        try {
            text = ctx.json ? std::string() : human(status);
            print(ctx, status, text);
        } catch (...) {
            session.client->close();
            throw;
        }
        session.client->close();
        co_return;
    } catch (const VornError& error) {
        if (error.code() != VornError::Code::appNotRunning) throw;
        notRunning = error;
    }
    status.message = notRunning->message();
    print(ctx, status,
          StringCatalogue::text(strings::statusNotRunning, {{"product", ProductIdentity::name()}}) +
              "\n" + notRunning->message());
    throw CLIExit(CLIExitCode::unavailable);
}

} // namespace vorn
