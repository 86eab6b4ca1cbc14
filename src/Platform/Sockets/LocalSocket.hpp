#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vorn::platform {

// Thin calls on Unix-domain stream sockets for callers that word their own errors: each
// returns 0 or the C error number of the call that failed. Descriptors are made close-on-exec,
// and every send passes MSG_NOSIGNAL, so a vanished peer is an EPIPE, never a signal. Any thread.
namespace LocalSocket {

// The longest path a socket address holds here, leaving room for its NUL.
inline constexpr std::size_t maxPathBytes = 107;

int makeSocket(int& descriptor);
// The path must be 1 to maxPathBytes bytes; longer ones fail with ENAMETOOLONG.
int bind(int descriptor, const std::string& path);
int connect(int descriptor, const std::string& path);
int listen(int descriptor, int backlog);
int setNonBlocking(int descriptor);
// One accept; the new descriptor is close-on-exec and non-blocking.
int accept(int listenDescriptor, int& accepted);

// SO_PEERCRED: the ids the peer had when it connected.
struct PeerIDs {
    std::int32_t pid = 0;
    std::uint32_t uid = 0;
    std::uint32_t gid = 0;
};
int peerIDs(int descriptor, PeerIDs& ids);

// One read or send: the byte count (0 for end of input on a read), or -1 with `error` set.
long readSome(int descriptor, void* buffer, std::size_t size, int& error);
long sendSome(int descriptor, const void* bytes, std::size_t size, int& error);

// Polls once without waiting (or up to `timeoutMilliseconds`) for the given events; sets
// `returned` to the events that came. Returns 0 or the error number of poll.
int poll(int descriptor, short events, int timeoutMilliseconds, short& returned);
// True when the descriptor reports an error or a hang-up (or cannot be polled).
bool hasHungUp(int descriptor);

void shutdownBoth(int descriptor);
void close(int descriptor);
// A second descriptor for the same socket, close-on-exec.
int duplicate(int descriptor, int& copy);

} // namespace LocalSocket

} // namespace vorn::platform
