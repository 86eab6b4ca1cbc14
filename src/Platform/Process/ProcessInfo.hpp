#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vorn::platform {

// What the kernel tells about another process by its id. Each call is one independent look at
// /proc or one system call, so the answers may belong to a process that has since exited or to
// a new one that reuses the id; callers treat them as hints, never as proof. Any thread.
namespace ProcessInfo {

// The target of /proc/<pid>/exe, byte for byte; none when the process is gone, belongs to
// someone we may not inspect, or has no executable (a kernel thread).
std::optional<std::string> executablePath(std::int32_t pid);

// The parent's id from /proc/<pid>/stat; none when the file cannot be read or parsed.
std::optional<std::int32_t> parentPID(std::int32_t pid);

// True while a process with this id exists, also one owned by another user.
bool isRunning(std::int32_t pid);

} // namespace ProcessInfo

} // namespace vorn::platform
