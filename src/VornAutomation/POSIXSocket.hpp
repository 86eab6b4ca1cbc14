#pragma once

#include <string>
#include <string_view>

namespace vorn {

// The local stream sockets of the agent protocol, and the one text of a failed system call.
namespace POSIXSocket {

// operation + " failed: " + the system's description + " (errno " + number + ")".
std::string errnoMessage(std::string_view operation, int errorNumber);

} // namespace POSIXSocket

} // namespace vorn
