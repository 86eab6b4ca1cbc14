#include "VornCLIKit/CLIOptions.hpp"

#include "VornCore/Identity/ProductIdentity.hpp"
#include "VornCore/Text/StringCatalogue.hpp"
#include "VornCore/Text/StringKeys.hpp"
#include "VornCore/VornError.hpp"

#include <CLI/CLI.hpp>

#include <cmath>

namespace vorn {

void GlobalOptions::declare(CLI::App& command) {
    // One option with two spellings, its values seen in command-line order: the last wins.
    command.add_flag("--json{1},--no-json{0}", StringCatalogue::text(strings::cliJSONHelp))
        ->each([this](const std::string& value) { json = value == "1"; });
    command
        .add_option_function<double>(
            "--timeout", [this](double seconds) { timeout = seconds; },
            StringCatalogue::text(strings::cliTimeoutHelp, {{"product", ProductIdentity::name()}}))
        ->type_name("seconds");
}

void GlobalOptions::validate() const {
    if (timeout && !(*timeout > 0 && *timeout <= 86400))
        throw VornError::invalidArgument(StringCatalogue::text(strings::cliTimeoutOutOfRange));
}

std::chrono::milliseconds GlobalOptions::duration(double seconds) {
    return std::chrono::milliseconds(static_cast<std::int64_t>(std::llround(seconds * 1000)));
}

} // namespace vorn
