#include "Platform/Environment/LiveEnvironment.hpp"
#include "Platform/Process/ProcessSignals.hpp"
#include "VornCore/Environment/EnvironmentAliases.hpp"
#include "VornCore/Identity/ProductIdentity.hpp"

#include <fmt/format.h>

#include <cstdio>

int main() {
    using namespace vorn;
    platform::ProcessSignals::ignoreFileSizeLimitSignal();
    const platform::LiveEnvironment environment;
    // Old variable names keep working, but the people using them should learn the new ones.
    const auto inUse = EnvironmentAliases::deprecatedNamesInUse(
        {"KIVVO_SOCKET", "KIVVO_NO_LAUNCH", "KIVVO_OFFLINE"}, environment);
    if (const auto note = EnvironmentAliases::deprecationNote(ProductIdentity::cliName(), inUse))
        fmt::print(stderr, "{}\n", *note);

    fmt::print("{} ({}) {}\n", ProductIdentity::name(), ProductIdentity::cliName(), KIVVO_VERSION);
    return 0;
}
