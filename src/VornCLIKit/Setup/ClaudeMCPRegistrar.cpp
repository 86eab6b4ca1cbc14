#include "VornCLIKit/Setup/ClaudeMCPRegistrar.hpp"

#include "VornCore/VornError.hpp"

namespace vorn {

std::optional<std::string> ClaudeMCPRegistrar::reason(const VornError& error) {
    const std::string& code = error.code().rawValue();
    const std::string& message = error.message();
    if (code == "unsupported" && message.starts_with("The claude CLI isn't installed"))
        return "claude_not_found";
    if (code == "invalid_argument" &&
        message.find("Pass --force to replace it") != std::string::npos)
        return "mcp_name_taken";
    return std::nullopt;
}

} // namespace vorn
