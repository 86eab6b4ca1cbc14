#pragma once

#include <optional>
#include <string>

namespace vorn {

class VornError;

// What a person or an agent should do next about an error: one sentence or a short paragraph
// per code, shown in the error text, the JSON error object and the MCP server's errors.
namespace ErrorGuidance {

// None for codes without advice.
std::optional<std::string> hint(const VornError& error);

} // namespace ErrorGuidance

} // namespace vorn
