#include "Platform/Folders/WholeFile.hpp"

#include "Platform/Folders/FileDescriptor.hpp"
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace vorn::platform {

namespace {

[[noreturn]] void fail(int errorNumber, const std::filesystem::path& file) {
    throw std::system_error(errorNumber, std::generic_category(), file.string());
}

class WholeFileCategory final : public std::error_category {
public:
    const char* name() const noexcept override { return "whole file"; }
    std::string message(int) const override { return "Not a regular file"; }
};

} // namespace

std::error_code notRegularFileError() {
    static const WholeFileCategory category;
    return {1, category};
}

std::string readWholeFile(const std::filesystem::path& file, std::uintmax_t maximumSize) {
    // Non-blocking so that a pipe cannot stall the open; the type is judged on the descriptor,
    // which no rename after the open can change.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) fail(errno, file);
    const FileDescriptor descriptor(fd);
    struct stat status {};
    if (::fstat(fd, &status) != 0) fail(errno, file);
    if (S_ISDIR(status.st_mode)) fail(EISDIR, file);
    if (!S_ISREG(status.st_mode)) throw std::system_error(notRegularFileError(), file.string());
    if (static_cast<std::uintmax_t>(status.st_size) > maximumSize) fail(EFBIG, file);
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(status.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(descriptor.get(), buffer, sizeof buffer);
        if (count == 0) break;
        if (count < 0) {
            if (errno == EINTR) continue;
            fail(errno, file);
        }
        if (bytes.size() + static_cast<std::size_t>(count) > maximumSize) fail(EFBIG, file);
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
    return bytes;
}

} // namespace vorn::platform
