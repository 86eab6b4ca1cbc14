#include "Platform/Folders/FileCalls.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorn::platform::FileCalls {

int createDirectories(const std::string& path, std::uint32_t mode) {
    std::filesystem::path prefix;
    for (const auto& component : std::filesystem::path(path)) {
        prefix /= component;
        if (::mkdir(prefix.c_str(), static_cast<mode_t>(mode)) == 0) {
            // mkdir narrows the mode by the umask; the caller asked for these bits exactly.
            if (::chmod(prefix.c_str(), static_cast<mode_t>(mode)) != 0) return errno;
            continue;
        }
        if (errno != EEXIST) return errno;
        struct stat info {};
        if (::stat(prefix.c_str(), &info) != 0) return errno;
        if (!S_ISDIR(info.st_mode)) return ENOTDIR;
    }
    return 0;
}

int linkStatus(const std::string& path, LinkStatus& status) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return errno;
    status.isDirectory = S_ISDIR(info.st_mode);
    status.isSocket = S_ISSOCK(info.st_mode);
    status.ownerUID = info.st_uid;
    status.mode = info.st_mode & 07777;
    status.device = info.st_dev;
    status.inode = info.st_ino;
    return 0;
}

int changeMode(const std::string& path, std::uint32_t mode) {
    return ::chmod(path.c_str(), static_cast<mode_t>(mode)) == 0 ? 0 : errno;
}

int removeFile(const std::string& path) { return ::unlink(path.c_str()) == 0 ? 0 : errno; }

int renameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    if (::link(from.c_str(), to.c_str()) != 0) return errno;
    ::unlink(from.c_str());
    return 0;
}

std::uint32_t currentUID() { return ::getuid(); }

int renameReplacing(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int fileSize(const std::string& path, std::int64_t& size) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return errno;
    size = static_cast<std::int64_t>(info.st_size);
    return 0;
}

int creationTime(const std::string& path, std::int64_t& seconds, std::uint32_t& nanoseconds) {
    struct statx info {};
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME, &info) != 0) return errno;
    // Many file systems (and older kernels) keep no birth time; the mask says whether it is real.
    if ((info.stx_mask & STATX_BTIME) == 0) return ENODATA;
    seconds = info.stx_btime.tv_sec;
    nanoseconds = info.stx_btime.tv_nsec;
    return 0;
}

int openForAppending(const std::string& path, int& descriptor) {
    const int opened =
        ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (opened < 0) return errno;
    descriptor = opened;
    return 0;
}

int writeOnce(int descriptor, const void* bytes, std::size_t size, std::size_t& written) {
    const auto count = ::write(descriptor, bytes, size);
    if (count < 0) {
        written = 0;
        return errno;
    }
    written = static_cast<std::size_t>(count);
    return 0;
}

int openLockFile(const std::string& path, int& descriptor) {
    const int opened = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (opened < 0) return errno;
    descriptor = opened;
    return 0;
}

int tryLock(int descriptor, bool exclusive) {
    return ::flock(descriptor, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0 ? 0 : errno;
}

int lockExclusiveWaiting(int descriptor) {
    while (::flock(descriptor, LOCK_EX) != 0)
        if (errno != EINTR) return errno;
    return 0;
}

int unlock(int descriptor) { return ::flock(descriptor, LOCK_UN) == 0 ? 0 : errno; }

void closeDescriptor(int descriptor) { ::close(descriptor); }

std::string errorText(int errorNumber) {
    // strerror is not thread-safe; strerrordesc_np reads a constant table.
    const char* text = ::strerrordesc_np(errorNumber);
    if (text != nullptr) return text;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "Unknown error %d", errorNumber);
    return buffer;
}

} // namespace vorn::platform::FileCalls
