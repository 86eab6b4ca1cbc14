#include "Platform/Sockets/LocalSocket.hpp"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace vorn::platform::LocalSocket {
namespace {

int makeAddress(const std::string& path, sockaddr_un& address) {
    if (path.empty() || path.size() > maxPathBytes) return ENAMETOOLONG;
    address = {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    return 0;
}

} // namespace

int makeSocket(int& descriptor) {
    const int made = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (made < 0) return errno;
    descriptor = made;
    return 0;
}

int bind(int descriptor, const std::string& path) {
    sockaddr_un address;
    if (const int error = makeAddress(path, address)) return error;
    return ::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0
               ? 0
               : errno;
}

int connect(int descriptor, const std::string& path) {
    sockaddr_un address;
    if (const int error = makeAddress(path, address)) return error;
    while (::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        if (errno != EINTR) return errno;
    return 0;
}

int listen(int descriptor, int backlog) { return ::listen(descriptor, backlog) == 0 ? 0 : errno; }

int setNonBlocking(int descriptor) {
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0) return errno;
    return ::fcntl(descriptor, F_SETFL, flags | O_NONBLOCK) == 0 ? 0 : errno;
}

int accept(int listenDescriptor, int& accepted) {
    const int made = ::accept4(listenDescriptor, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (made < 0) return errno;
    accepted = made;
    return 0;
}

int peerIDs(int descriptor, PeerIDs& ids) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return errno;
    ids = {.pid = credentials.pid, .uid = credentials.uid, .gid = credentials.gid};
    return 0;
}

long readSome(int descriptor, void* buffer, std::size_t size, int& error) {
    const auto count = ::read(descriptor, buffer, size);
    if (count < 0) error = errno;
    return count;
}

long sendSome(int descriptor, const void* bytes, std::size_t size, int& error) {
    const auto count = ::send(descriptor, bytes, size, MSG_NOSIGNAL);
    if (count < 0) error = errno;
    return count;
}

int poll(int descriptor, short events, int timeoutMilliseconds, short& returned) {
    pollfd entry{.fd = descriptor, .events = events, .revents = 0};
    const int result = ::poll(&entry, 1, timeoutMilliseconds);
    if (result < 0) return errno;
    returned = entry.revents;
    return 0;
}

bool hasHungUp(int descriptor) {
    short returned = 0;
    if (poll(descriptor, 0, 0, returned) != 0) return true;
    return (returned & (POLLERR | POLLHUP | POLLNVAL)) != 0;
}

void shutdownBoth(int descriptor) { ::shutdown(descriptor, SHUT_RDWR); }

void close(int descriptor) { ::close(descriptor); }

int duplicate(int descriptor, int& copy) {
    const int made = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (made < 0) return errno;
    copy = made;
    return 0;
}

} // namespace vorn::platform::LocalSocket
