#include "VornAutomation/POSIXSocket.hpp"

#include "VornCore/VornError.hpp"

#include "Platform/Folders/FileCalls.hpp"
#include "Platform/Process/ProcessInfo.hpp"
#include "Platform/Sockets/LocalSocket.hpp"

#include <fmt/format.h>

namespace vorn::POSIXSocket {

namespace LocalSocket = platform::LocalSocket;

std::string errnoMessage(std::string_view operation, int errorNumber) {
    return fmt::format("{} failed: {} (errno {})", operation,
                       platform::FileCalls::errorText(errorNumber), errorNumber);
}

int makeSocket() {
    int descriptor = -1;
    if (const int error = LocalSocket::makeSocket(descriptor))
        throw VornError::io(errnoMessage("socket", error));
    return descriptor;
}

void checkAddress(std::string_view path) {
    if (path.empty()) throw VornError::invalidArgument("Socket path is empty");
    if (path.size() > maxPathBytes)
        throw VornError::invalidArgument(fmt::format("Socket path is {} bytes; the limit is {}: {}",
                                                     path.size(), maxPathBytes, path));
}

void setNonBlocking(int descriptor) {
    if (const int error = LocalSocket::setNonBlocking(descriptor))
        throw VornError::io(errnoMessage("fcntl(O_NONBLOCK)", error));
}

void bind(int descriptor, const std::string& path) {
    checkAddress(path);
    if (const int error = LocalSocket::bind(descriptor, path))
        throw VornError::io(errnoMessage("bind(" + path + ")", error));
}

PeerCredentials peerCredentials(int descriptor) {
    LocalSocket::PeerIDs ids;
    if (const int error = LocalSocket::peerIDs(descriptor, ids))
        throw VornError::io(errnoMessage("getsockopt(SO_PEERCRED)", error));
    // Read right away: the longer we wait, the likelier the peer is gone and its id reused.
    return {.pid = ids.pid,
            .uid = ids.uid,
            .gid = ids.gid,
            .auditToken = std::nullopt,
            .startTime = platform::ProcessInfo::startTime(ids.pid)};
}

} // namespace vorn::POSIXSocket
