#pragma once

#include "VornAutomation/PeerCredentials.hpp"

#include <string>
#include <string_view>

namespace vorn {

// The local stream sockets of the agent protocol, and the one text of a failed system call.
// Stateless; any thread. Every failure is a thrown VornError.
namespace POSIXSocket {

// The longest socket path accepted, in UTF-8 bytes. Linux would take 107; the protocol keeps
// the limit every platform it runs on can honour.
inline constexpr std::size_t maxPathBytes = 103;

// operation + " failed: " + the system's description + " (errno " + number + ")".
std::string errnoMessage(std::string_view operation, int errorNumber);

// A new close-on-exec local stream socket; io_error when the system refuses one.
int makeSocket();
// Checks that a path fits a socket address: invalid_argument for an empty path or one over
// maxPathBytes bytes.
void checkAddress(std::string_view path);
void setNonBlocking(int descriptor);
void bind(int descriptor, const std::string& path);
// The peer's pid, uid and gid as the kernel recorded them when it connected. Linux gives no
// audit token, so none is ever set.
PeerCredentials peerCredentials(int descriptor);

} // namespace POSIXSocket

} // namespace vorn
