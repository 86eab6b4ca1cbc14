#include "VornCLIKit/VornCLI.hpp"

#include "VornCLIKit/CLIEnvironment.hpp"
#include "VornCLIKit/CLIReport.hpp"
#include "VornCLIKit/CommandContext.hpp"
#include "VornCLIKit/Commands/StatusCommand.hpp"

#include "VornCore/Environment/EnvironmentAliases.hpp"
#include "VornCore/Identity/ProductIdentity.hpp"
#include "VornCore/Text/StringCatalogue.hpp"
#include "VornCore/Text/StringKeys.hpp"

#include "Platform/Concurrency/CancellationError.hpp"
#include "Platform/Concurrency/Sleep.hpp"
#include "Platform/Environment/FixedEnvironment.hpp"

#include <CLI/CLI.hpp>
#include <asio/bind_cancellation_slot.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>

#include <algorithm>
#include <memory>

#include <unistd.h>

namespace vorn {

namespace {

std::string withoutTrailingLineFeeds(std::string text) {
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// The root command and its subcommands, as the parser sees them.
struct CommandTree {
    CLI::App root;
    CLI::App* help = nullptr;
    std::vector<std::pair<CLI::App*, std::unique_ptr<CLICommand>>> commands;

    CommandTree() {
        const auto& cli = ProductIdentity::cliName();
        const auto& product = ProductIdentity::name();
        root.name(cli);
        root.description(StringCatalogue::text(strings::cliAbstract, {{"product", product}}));
        root.footer(
            StringCatalogue::text(strings::cliDiscussion, {{"product", product}, {"cli", cli}}));
        root.set_version_flag("--version", std::string(VornCLI::version));
        add(std::make_unique<StatusCommand>());
        help = root.add_subcommand("help", "Show help for the tool or one of its commands.");
    }

    void add(std::unique_ptr<CLICommand> command) {
        CLI::App& declared = command->declare(root);
        commands.emplace_back(&declared, std::move(command));
    }

    CLICommand* parsed() const {
        for (const auto& [app, command] : commands)
            if (app->parsed()) return command.get();
        return nullptr;
    }
};

// The parser's own report of its errors, help and version requests: plain text always,
// standard output for status 0, standard error otherwise.
std::int32_t reportParserOutcome(const CLI::Error& error, CLI::App& root,
                                 const CLIEnvironment& env) {
    std::string text;
    std::int32_t status = 64;
    if (dynamic_cast<const CLI::CallForHelp*>(&error) ||
        dynamic_cast<const CLI::CallForAllHelp*>(&error)) {
        text = root.help();
        status = 0;
    } else if (dynamic_cast<const CLI::CallForVersion*>(&error)) {
        text = error.what();
        status = 0;
    } else {
        text = CLI::FailureMessage::simple(&root, error);
    }
    text = withoutTrailingLineFeeds(text);
    if (!text.empty()) (status == 0 ? env.standardOutput : env.standardError)->line(text);
    return status;
}

asio::awaitable<std::int32_t> runCommand(CLICommand& command, const CLIEnvironment& env,
                                         bool json) {
    try {
        co_await command.run(env);
        co_return 0;
    } catch (const VornError& error) {
        CLIReport::report(error, json, *env.standardOutput, *env.standardError);
        co_return rawValue(cliExitCode(error));
    } catch (const CLIExit& exit) {
        co_return rawValue(exit.code);
    } catch (const platform::CancellationError&) {
        // Only an interrupt cancels a command, and the run then ends with its own status.
        co_return VornCLI::interruptedStatus;
    } catch (const std::exception& error) {
        env.standardError->line(std::string("Error: ") + error.what());
        co_return 1;
    }
}

// Takes the first interrupt: cancels the command and, when the signal has a grace period,
// ends the process if the command has not ended by then.
asio::awaitable<void> watchInterrupts(std::shared_ptr<InterruptSignal> signal, bool& interrupted,
                                      asio::cancellation_signal& commandCancel) {
    if (!co_await signal->next()) co_return;
    interrupted = true;
    commandCancel.emit(asio::cancellation_type::terminal);
    if (const auto grace = signal->gracePeriod()) {
        co_await platform::sleepFor(*grace);
        ::_exit(VornCLI::interruptedStatus);
    }
}

std::int32_t runParsed(CLICommand& command, const CLIEnvironment& env, bool json) {
    asio::io_context io;
    asio::cancellation_signal commandCancel;
    asio::cancellation_signal watcherCancel;
    bool interrupted = false; // on the io thread only
    std::int32_t status = 1;
    // The command may wait on completions from other threads alone; the loop waits with it.
    auto work = asio::make_work_guard(io);
    asio::co_spawn(io, runCommand(command, env, json),
                   asio::bind_cancellation_slot(
                       commandCancel.slot(), [&](const std::exception_ptr&, std::int32_t result) {
                           status = result;
                           // Connections the command left open must not keep the loop alive.
                           io.stop();
                       }));
    if (env.interrupts)
        asio::co_spawn(io, watchInterrupts(env.interrupts, interrupted, commandCancel),
                       asio::bind_cancellation_slot(watcherCancel.slot(), asio::detached));
    io.run();
    return interrupted ? VornCLI::interruptedStatus : status;
}

} // namespace

std::int32_t VornCLI::run(const std::vector<std::string>& arguments, CLIEnvironment env) {
    const auto& cli = ProductIdentity::cliName();
    const platform::FixedEnvironment variables(env.variables);
    const auto inUse =
        EnvironmentAliases::deprecatedNamesInUse(CLIEnvironment::aliasedVariables(), variables);
    if (const auto note = EnvironmentAliases::deprecationNote(cli, inUse))
        env.standardError->line(*note);

    const auto standardError = env.standardError;
    env.consentObservers.observer = [standardError, cli](const ConsentPendingNotification& n) {
        standardError->line(StringCatalogue::text(
            strings::cliConsentWaiting, {{"cli", cli}, {"message", ConsentWait::message(n)}}));
    };

    CommandTree tree;
    // "help <command>" is answered before parsing: the parser would take a command named
    // after "help" as that command.
    if (!arguments.empty() && arguments.front() == "help") {
        CLI::App* topic = &tree.root;
        if (arguments.size() > 1) {
            try {
                topic = tree.root.get_subcommand(arguments[1]);
            } catch (const CLI::Error&) {
                env.standardError->line(withoutTrailingLineFeeds(
                    CLI::FailureMessage::simple(&tree.root, CLI::ExtrasError({arguments[1]}))));
                return rawValue(CLIExitCode::usage);
            }
        }
        env.standardOutput->line(withoutTrailingLineFeeds(
            topic->help(topic == &tree.root ? std::string() : tree.root.get_name())));
        return 0;
    }
    try {
        std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
        tree.root.parse(reversed);
        if (CLICommand* command = tree.parsed()) {
            try {
                command->validate();
            } catch (const VornError& error) {
                throw CLI::ValidationError(error.message());
            }
        }
    } catch (const CLI::Error& error) {
        return reportParserOutcome(error, tree.root, env);
    }

    CLICommand* command = tree.parsed();
    if (!command) {
        env.standardError->line(withoutTrailingLineFeeds(tree.root.help()));
        return rawValue(CLIExitCode::usage);
    }
    bool json = false;
    if (const auto* provider = dynamic_cast<const GlobalOptionsProviding*>(command))
        json = provider->global().json.value_or(!env.stdoutIsTTY);
    return runParsed(*command, env, json);
}

} // namespace vorn
