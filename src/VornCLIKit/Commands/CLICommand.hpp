#pragma once

#include <asio/awaitable.hpp>

namespace CLI {
class App;
}

namespace vorn {

struct CLIEnvironment;

// One subcommand of the tool: it declares its options on the parser's command, checks them
// once parsed, and runs. It ends by returning (status 0), by throwing VornError (reported and
// mapped to a status by the run) or by throwing CLIExit after printing everything itself.
class CLICommand {
public:
    virtual ~CLICommand() = default;
    // Declares the command on the root, returning the parser's command it made.
    virtual CLI::App& declare(CLI::App& root) = 0;
    // Throws VornError invalid_argument for options that do not go together.
    virtual void validate() const {}
    virtual asio::awaitable<void> run(const CLIEnvironment& env) = 0;
};

} // namespace vorn
