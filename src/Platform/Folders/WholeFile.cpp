#include "Platform/Folders/WholeFile.hpp"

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

// Closes on every way out, a throw included.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() { ::close(m_fd); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

std::string readWholeFile(const std::filesystem::path& file, std::uintmax_t maximumSize) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) fail(errno, file);
    const Descriptor descriptor(fd);
    std::string bytes;
    struct stat status {};
    if (::fstat(fd, &status) == 0 && status.st_size > 0) {
        if (static_cast<std::uintmax_t>(status.st_size) > maximumSize) fail(EFBIG, file);
        bytes.reserve(static_cast<std::size_t>(status.st_size));
    }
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
