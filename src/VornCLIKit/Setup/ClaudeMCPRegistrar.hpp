#pragma once

#include <optional>
#include <string>

namespace vorn {

class VornError;

// Registering the tool's MCP server with the claude CLI.
namespace ClaudeMCPRegistrar {

// The label a failed registration carries in the JSON error object, so the app can tell
// "claude is missing" from "the server name is taken": "claude_not_found", "mcp_name_taken",
// or none for any other error.
std::optional<std::string> reason(const VornError& error);

} // namespace ClaudeMCPRegistrar

} // namespace vorn
