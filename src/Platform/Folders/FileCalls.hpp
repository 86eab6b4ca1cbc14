#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vorn::platform {

// Thin calls on files by path or descriptor, for callers that word their own errors: each
// returns 0 or the C error number of the call that failed, and changes no errno of its own
// beyond that. Any thread.
namespace FileCalls {

// What lstat says of a path (symbolic links are not followed).
struct LinkStatus {
    bool isDirectory = false;
    bool isSocket = false;
    std::uint32_t ownerUID = 0;
    std::uint32_t mode = 0; // permission bits only (mode & 07777)
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
};

// Creates the folder and every missing one above it, each with exactly `mode` whatever the
// umask. An existing folder (or a link to one) is no error; ENOTDIR for anything else in the way.
int createDirectories(const std::string& path, std::uint32_t mode);

int linkStatus(const std::string& path, LinkStatus& status);
int changeMode(const std::string& path, std::uint32_t mode);
int removeFile(const std::string& path);
// Moves `from` to `to` only if nothing is at `to`; EEXIST otherwise. A file system without
// RENAME_NOREPLACE gets link-then-unlink, which refuses an existing name just as atomically.
int renameNoReplace(const std::string& from, const std::string& to);

// Moves `from` over whatever is at `to`.
int renameReplacing(const std::string& from, const std::string& to);
// The size of the file at the path, links followed.
int fileSize(const std::string& path, std::int64_t& size);
// When the file at the path was created (its birth time, links followed); ENODATA where the
// file system keeps none.
int creationTime(const std::string& path, std::int64_t& seconds, std::uint32_t& nanoseconds);

std::uint32_t currentUID();

// Opens (creating it 0600 if needed) a file for appending; never follows a symbolic link.
int openForAppending(const std::string& path, int& descriptor);
// One write call; `written` is how many bytes it took.
int writeOnce(int descriptor, const void* bytes, std::size_t size, std::size_t& written);

// Opens (creating it 0600 if needed) a lock file for reading and writing; never follows a
// symbolic link. `descriptor` is set on success.
int openLockFile(const std::string& path, int& descriptor);
// One non-blocking flock attempt: EWOULDBLOCK while another holder is in the way.
int tryLock(int descriptor, bool exclusive);
// Waits for an exclusive flock; an interrupted wait is repeated.
int lockExclusiveWaiting(int descriptor);
int unlock(int descriptor);
void closeDescriptor(int descriptor);

// The C library's description of an error number ("No such file or directory").
std::string errorText(int errorNumber);

} // namespace FileCalls

} // namespace vorn::platform
