#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace vorn {

class VornError;

// The statuses the tool ends with. An interrupted run's 130 is not one of them: it belongs to
// the run, not to an error.
enum class CLIExitCode : std::int32_t {
    ok = 0,
    failure = 1,
    usage = 64,
    unavailable = 69,
    permission = 77,
};

inline constexpr std::array<CLIExitCode, 5> allCLIExitCodes{
    CLIExitCode::ok, CLIExitCode::failure, CLIExitCode::usage, CLIExitCode::unavailable,
    CLIExitCode::permission};

// By the error's code alone, whole strings compared: its message plays no part.
CLIExitCode cliExitCode(const VornError& error);
std::optional<CLIExitCode> cliExitCodeFromRawValue(std::int32_t status);
constexpr std::int32_t rawValue(CLIExitCode code) { return static_cast<std::int32_t>(code); }

} // namespace vorn
