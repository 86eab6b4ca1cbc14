#include "VornCLIKit/CLIEnvironment.hpp"
#include "VornCLIKit/VornCLI.hpp"

#include "Platform/Environment/LiveEnvironment.hpp"
#include "Platform/Process/ProcessSignals.hpp"

#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    using namespace vorn;
    platform::ProcessSignals::ignoreFileSizeLimitSignal();
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    auto environment =
        CLIEnvironment::live(platform::LiveEnvironment(), true, argc > 0 ? argv[0] : std::string());
    std::exit(VornCLI::run(arguments, std::move(environment)));
}
