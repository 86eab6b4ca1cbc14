#include "VornCLIKit/CLIExitCode.hpp"

#include "VornCore/VornError.hpp"

#include <string_view>
#include <utility>

namespace vorn {

namespace {

constexpr std::pair<std::string_view, CLIExitCode> exitCodesByErrorCode[] = {
    {"invalid_argument", CLIExitCode::usage},        {"app_not_running", CLIExitCode::unavailable},
    {"app_unavailable", CLIExitCode::unavailable},   {"permission_denied", CLIExitCode::permission},
    {"consent_required", CLIExitCode::permission},   {"consent_denied", CLIExitCode::permission},
    {"excluded_by_policy", CLIExitCode::permission},
};

} // namespace

CLIExitCode cliExitCode(const VornError& error) {
    for (const auto& [code, exitCode] : exitCodesByErrorCode)
        if (error.code().rawValue() == code) return exitCode;
    return CLIExitCode::failure;
}

std::optional<CLIExitCode> cliExitCodeFromRawValue(std::int32_t status) {
    for (const CLIExitCode code : allCLIExitCodes)
        if (rawValue(code) == status) return code;
    return std::nullopt;
}

} // namespace vorn
