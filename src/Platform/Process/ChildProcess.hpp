#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace vorn::platform {

// A program that could not be started at all; errorNumber is the C error.
class ChildProcessStartError : public std::runtime_error {
public:
    ChildProcessStartError(int errorNumber, const std::string& description)
        : std::runtime_error(description), errorNumber(errorNumber) {}
    int errorNumber;
};

// Other programs, started without a shell from a path and an argument list, with their
// standard streams on /dev/null. Both throw ChildProcessStartError when the program cannot be
// started.
namespace ChildProcess {

// Starts the program in a session of its own and returns at once: it outlives this process and
// never receives this terminal's signals.
void startDetached(const std::string& program, const std::vector<std::string>& arguments);

// Runs the program and blocks until it ends; its exit status, or 128 plus the signal that
// ended it. Never call it on a thread an event loop needs.
int run(const std::string& program, const std::vector<std::string>& arguments);

} // namespace ChildProcess

} // namespace vorn::platform
