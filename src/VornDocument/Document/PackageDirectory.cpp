#include "VornDocument/Document/PackageDirectory.hpp"

#include <cerrno>
#include <cstring>
#include <new>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorn {
namespace {

std::optional<VornPackage::FileType> typeOfMode(mode_t mode) {
    if (S_ISREG(mode)) return VornPackage::FileType::regularFile;
    if (S_ISDIR(mode)) return VornPackage::FileType::directory;
    if (S_ISLNK(mode)) return VornPackage::FileType::symbolicLink;
    return VornPackage::FileType::other;
}

// A name that opens as a folder only when it is one itself; a symbolic link gives ELOOP.
constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

class Closer {
public:
    explicit Closer(int descriptor) : m_descriptor(descriptor) {}
    Closer(const Closer&) = delete;
    Closer& operator=(const Closer&) = delete;
    ~Closer() {
        if (m_descriptor >= 0) ::close(m_descriptor);
    }

private:
    int m_descriptor;
};

} // namespace

PackageDirectory::PackageDirectory(PackageDirectory&& other) noexcept
    : m_descriptor(std::exchange(other.m_descriptor, -1)) {}

PackageDirectory& PackageDirectory::operator=(PackageDirectory&& other) noexcept {
    if (this != &other) {
        if (m_descriptor >= 0) ::close(m_descriptor);
        m_descriptor = std::exchange(other.m_descriptor, -1);
    }
    return *this;
}

PackageDirectory::~PackageDirectory() {
    if (m_descriptor >= 0) ::close(m_descriptor);
}

int PackageDirectory::open(const std::string& path, std::optional<PackageDirectory>& opened) {
    const int descriptor = ::openat(AT_FDCWD, path.c_str(), folderFlags);
    if (descriptor < 0) return errno;
    opened.emplace(PackageDirectory(descriptor));
    return 0;
}

int PackageDirectory::openChild(const std::string& name,
                                std::optional<PackageDirectory>& opened) const {
    const int descriptor = ::openat(m_descriptor, name.c_str(), folderFlags);
    if (descriptor < 0) return errno;
    opened.emplace(PackageDirectory(descriptor));
    return 0;
}

std::optional<VornPackage::FileType> PackageDirectory::typeOf(const std::string& name) const {
    struct stat info {};
    if (::fstatat(m_descriptor, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    return typeOfMode(info.st_mode);
}

int PackageDirectory::readFile(const std::string& name, VornPackage::Bytes& content,
                               std::uint64_t maximumSize) const {
    // Non-blocking so that a pipe put in the file's place cannot stall the open; the type is
    // checked on the descriptor itself, which no later rename can change.
    const int descriptor = ::openat(m_descriptor, name.c_str(),
                                    O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) return errno == EISDIR ? notRegular : errno;
    const Closer closer(descriptor);
    struct stat info {};
    if (::fstat(descriptor, &info) != 0) return errno;
    if (!S_ISREG(info.st_mode)) return notRegular;

    content.clear();
    if (static_cast<std::uint64_t>(info.st_size) > maximumSize) return ENOMEM;
    try {
        content.reserve(static_cast<std::size_t>(info.st_size));
        std::uint8_t buffer[64 * 1024];
        for (;;) {
            const auto got = ::read(descriptor, buffer, sizeof buffer);
            if (got < 0) {
                if (errno == EINTR) continue;
                return errno;
            }
            if (got == 0) return 0;
            // A file that grows while it is read is held to the same bound.
            if (content.size() + static_cast<std::uint64_t>(got) > maximumSize) {
                content = {};
                return ENOMEM;
            }
            content.insert(content.end(), buffer, buffer + got);
        }
    } catch (const std::bad_alloc&) {
        content = {};
        return ENOMEM;
    }
}

int PackageDirectory::list(std::vector<std::string>& names) const {
    // The listing consumes its own descriptor; ours stays open for the reads that follow.
    const int copy = ::openat(m_descriptor, ".", folderFlags);
    if (copy < 0) return errno;
    DIR* folder = ::fdopendir(copy);
    if (folder == nullptr) {
        const int error = errno;
        ::close(copy);
        return error;
    }
    names.clear();
    int error = 0;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(folder);
        if (entry == nullptr) {
            error = errno;
            break;
        }
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(folder);
    return error;
}

int PackageDirectory::makeFolder(const std::string& name) const {
    return ::mkdirat(m_descriptor, name.c_str(), 0777) == 0 ? 0 : errno;
}

int PackageDirectory::writeFile(const std::string& name,
                                std::span<const std::uint8_t> content) const {
    const int descriptor = ::openat(m_descriptor, name.c_str(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (descriptor < 0) return errno;
    const Closer closer(descriptor);
    std::size_t written = 0;
    while (written < content.size()) {
        const auto result = ::write(descriptor, content.data() + written, content.size() - written);
        if (result < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        written += static_cast<std::size_t>(result);
    }
    return ::fsync(descriptor) == 0 ? 0 : errno;
}

int PackageDirectory::sync() const { return ::fsync(m_descriptor) == 0 ? 0 : errno; }

int PackageDirectory::remove(const std::string& name) const {
    const auto type = typeOf(name);
    if (!type) return errno;
    if (*type != VornPackage::FileType::directory)
        return ::unlinkat(m_descriptor, name.c_str(), 0) == 0 ? 0 : errno;
    std::optional<PackageDirectory> child;
    if (const int error = openChild(name, child)) return error;
    std::vector<std::string> names;
    if (const int error = child->list(names)) return error;
    int firstError = 0;
    for (const auto& entry : names)
        if (const int error = child->remove(entry); error != 0 && firstError == 0)
            firstError = error;
    if (firstError != 0) return firstError;
    return ::unlinkat(m_descriptor, name.c_str(), AT_REMOVEDIR) == 0 ? 0 : errno;
}

int PackageDirectory::exchange(const std::string& from, const std::string& to) const {
    return ::renameat2(m_descriptor, from.c_str(), m_descriptor, to.c_str(), RENAME_EXCHANGE) == 0
               ? 0
               : errno;
}

int PackageDirectory::moveToFreeName(const std::string& from, const std::string& to) const {
    return ::renameat2(m_descriptor, from.c_str(), m_descriptor, to.c_str(), RENAME_NOREPLACE) == 0
               ? 0
               : errno;
}

std::string errorDescription(int errorNumber) {
    const char* text = ::strerrordesc_np(errorNumber);
    return text != nullptr ? text : "Unknown error " + std::to_string(errorNumber);
}

} // namespace vorn
