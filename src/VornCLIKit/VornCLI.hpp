#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

struct CLIEnvironment;

// One command line of the tool, from arguments to exit status.
namespace VornCLI {

inline constexpr std::string_view version = "1.1.1";
inline constexpr std::int32_t interruptedStatus = 130;

// Notes older variable names, parses, runs the command while watching for Ctrl-C, and turns
// its ending into output and a status: 0, 1, 64, 69, 77, or 130 once interrupted. Never
// throws. Runs the command on the calling thread.
std::int32_t run(const std::vector<std::string>& arguments, CLIEnvironment environment);

} // namespace VornCLI

} // namespace vorn
