#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vorn::platform {

// What the kernel tells about another process by its id. Each call is one independent look at
// /proc or one system call, so the answers may belong to a process that has since exited or to
// a new one that reuses the id; callers treat them as hints, never as proof. Any thread.
namespace ProcessInfo {

// The target of /proc/<pid>/exe, byte for byte; none when the process is gone, belongs to
// someone we may not inspect, has no executable (a kernel thread), or runs a file that has been
// deleted or replaced since (the kernel's target then ends in " (deleted)").
std::optional<std::string> executablePath(std::int32_t pid);

// The parent's id from /proc/<pid>/stat; none when the file cannot be read or parsed.
std::optional<std::int32_t> parentPID(std::int32_t pid);

// When the process started, in clock ticks after boot (/proc/<pid>/stat); with the id it names
// one process for good, since a later process reusing the id starts later. None when the
// process is gone or has exited and waits to be reaped.
std::optional<std::uint64_t> startTime(std::int32_t pid);

// One variable of the environment the process started with (/proc/<pid>/environ); none when it
// is unset or the process may not be inspected.
std::optional<std::string> environmentVariable(std::int32_t pid, std::string_view name);

// The text of /proc/<pid>/cgroup; none when it cannot be read.
std::optional<std::string> controlGroups(std::int32_t pid);

// True while a process with this id exists, also one owned by another user.
bool isRunning(std::int32_t pid);

// What tells one file's content apart from another's without reading it: a file whose device,
// inode, size and change time are all the same has not been written since.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t changeTimeNanoseconds = 0;

    auto operator<=>(const FileStamp&) const = default;
};

// The file a process runs, opened through /proc/<pid>/exe: the very file the kernel mapped,
// even when its path has since been renamed or replaced. Move-only; closes on destruction.
// One thread at a time.
class ExecutableFile {
public:
    // None when the process is gone or may not be inspected.
    static std::optional<ExecutableFile> open(std::int32_t pid);

    ExecutableFile(ExecutableFile&& other) noexcept;
    ExecutableFile& operator=(ExecutableFile&& other) noexcept;
    ExecutableFile(const ExecutableFile&) = delete;
    ExecutableFile& operator=(const ExecutableFile&) = delete;
    ~ExecutableFile();

    // None when the open file cannot be examined.
    std::optional<FileStamp> stamp() const;
    // Reads the next bytes: how many were read, 0 at the end, -1 on an error.
    std::ptrdiff_t read(std::span<std::uint8_t> buffer);

private:
    explicit ExecutableFile(int descriptor) : m_descriptor(descriptor) {}

    int m_descriptor = -1;
};

} // namespace ProcessInfo

} // namespace vorn::platform
