#include "Platform/Process/ProcessInfo.hpp"

#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <signal.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace vorn::platform::ProcessInfo {
namespace {

std::string procPath(std::int32_t pid, std::string_view leaf) {
    return "/proc/" + std::to_string(pid) + "/" + std::string(leaf);
}

} // namespace

std::optional<std::string> executablePath(std::int32_t pid) {
    if (pid <= 0) return std::nullopt;
    // PATH_MAX bytes; readlink does not terminate, so the length it returns is the whole answer.
    std::string buffer(4096, '\0');
    const auto length = ::readlink(procPath(pid, "exe").c_str(), buffer.data(), buffer.size());
    if (length <= 0) return std::nullopt;
    buffer.resize(static_cast<std::size_t>(length));
    return buffer;
}

std::optional<std::int32_t> parentPID(std::int32_t pid) {
    if (pid <= 0) return std::nullopt;
    std::ifstream file(procPath(pid, "stat"), std::ios::binary);
    if (!file) return std::nullopt;
    const std::string stat{std::istreambuf_iterator<char>(file), {}};
    // "pid (comm) state ppid …": the command name may itself hold spaces and parentheses, so
    // the fields start after the last closing parenthesis.
    const auto close = stat.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::string_view rest(stat);
    rest.remove_prefix(close + 1);
    // " S 1234 …"
    if (rest.size() < 4 || rest[0] != ' ' || rest[2] != ' ') return std::nullopt;
    rest.remove_prefix(3);
    std::int32_t parent = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), parent);
    if (error != std::errc() || end == rest.data()) return std::nullopt;
    return parent;
}

bool isRunning(std::int32_t pid) {
    if (pid <= 0) return false;
    // EPERM: the process exists but belongs to another user.
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

std::optional<ExecutableFile> ExecutableFile::open(std::int32_t pid) {
    if (pid <= 0) return std::nullopt;
    const int descriptor = ::open(procPath(pid, "exe").c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return std::nullopt;
    return ExecutableFile(descriptor);
}

ExecutableFile::ExecutableFile(ExecutableFile&& other) noexcept
    : m_descriptor(std::exchange(other.m_descriptor, -1)) {}

ExecutableFile& ExecutableFile::operator=(ExecutableFile&& other) noexcept {
    if (this != &other) {
        if (m_descriptor >= 0) ::close(m_descriptor);
        m_descriptor = std::exchange(other.m_descriptor, -1);
    }
    return *this;
}

ExecutableFile::~ExecutableFile() {
    if (m_descriptor >= 0) ::close(m_descriptor);
}

std::optional<FileStamp> ExecutableFile::stamp() const {
    struct stat info {};
    if (::fstat(m_descriptor, &info) != 0) return std::nullopt;
    return FileStamp{.device = static_cast<std::uint64_t>(info.st_dev),
                     .inode = static_cast<std::uint64_t>(info.st_ino),
                     .size = static_cast<std::int64_t>(info.st_size),
                     .changeTimeNanoseconds =
                         static_cast<std::int64_t>(info.st_ctim.tv_sec) * 1'000'000'000 +
                         info.st_ctim.tv_nsec};
}

std::ptrdiff_t ExecutableFile::read(std::span<std::uint8_t> buffer) {
    for (;;) {
        const auto count = ::read(m_descriptor, buffer.data(), buffer.size());
        if (count >= 0 || errno != EINTR) return count;
    }
}

} // namespace vorn::platform::ProcessInfo
