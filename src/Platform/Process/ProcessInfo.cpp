#include "Platform/Process/ProcessInfo.hpp"

#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <signal.h>
#include <sstream>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace vorn::platform::ProcessInfo {
namespace {

std::string procPath(std::int32_t pid, std::string_view leaf) {
    return "/proc/" + std::to_string(pid) + "/" + std::string(leaf);
}

// Plain reads: a process that exits while we read fails the read with ESRCH, which the
// standard streams would throw from deep inside their buffers.
std::optional<std::string> readProcFile(std::int32_t pid, std::string_view leaf) {
    if (pid <= 0) return std::nullopt;
    const int descriptor = ::open(procPath(pid, leaf).c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return std::nullopt;
    std::string text;
    char buffer[4096];
    for (;;) {
        const auto count = ::read(descriptor, buffer, sizeof buffer);
        if (count > 0) {
            text.append(buffer, static_cast<std::size_t>(count));
            continue;
        }
        if (count < 0 && errno == EINTR) continue;
        ::close(descriptor);
        if (count < 0) return std::nullopt;
        return text;
    }
}

// The fields of /proc/<pid>/stat from the third (the state) on. The command name before them
// may itself hold spaces and parentheses, so they start after the last closing parenthesis.
std::optional<std::vector<std::string>> statFieldsFromState(std::int32_t pid) {
    const auto stat = readProcFile(pid, "stat");
    if (!stat) return std::nullopt;
    const auto close = stat->rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::vector<std::string> fields;
    std::istringstream rest(stat->substr(close + 1));
    for (std::string field; rest >> field;) fields.push_back(std::move(field));
    return fields;
}

template <typename Number>
std::optional<Number> number(const std::string& text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Field numbers as proc(5) counts them, from 1.
constexpr std::size_t stateField = 3;
constexpr std::size_t parentField = 4;
constexpr std::size_t startTimeField = 22;

const std::string* statField(const std::vector<std::string>& fields, std::size_t field) {
    const auto index = field - stateField;
    return index < fields.size() ? &fields[index] : nullptr;
}

} // namespace

std::optional<std::string> executablePath(std::int32_t pid) {
    if (pid <= 0) return std::nullopt;
    // PATH_MAX bytes; readlink does not terminate, so the length it returns is the whole answer.
    std::string buffer(4096, '\0');
    const auto length = ::readlink(procPath(pid, "exe").c_str(), buffer.data(), buffer.size());
    if (length <= 0) return std::nullopt;
    buffer.resize(static_cast<std::size_t>(length));
    // The path now names another file or none: it would credit whatever lies there.
    if (buffer.ends_with(" (deleted)")) return std::nullopt;
    return buffer;
}

std::optional<std::int32_t> parentPID(std::int32_t pid) {
    const auto fields = statFieldsFromState(pid);
    if (!fields) return std::nullopt;
    const auto* parent = statField(*fields, parentField);
    return parent ? number<std::int32_t>(*parent) : std::nullopt;
}

std::optional<std::uint64_t> startTime(std::int32_t pid) {
    const auto fields = statFieldsFromState(pid);
    if (!fields) return std::nullopt;
    const auto* state = statField(*fields, stateField);
    const auto* start = statField(*fields, startTimeField);
    // Z: exited, not yet reaped; X: being torn down.
    if (!state || !start || *state == "Z" || *state == "X") return std::nullopt;
    return number<std::uint64_t>(*start);
}

std::optional<std::string> environmentVariable(std::int32_t pid, std::string_view name) {
    const auto environment = readProcFile(pid, "environ");
    if (!environment) return std::nullopt;
    std::string_view rest(*environment);
    while (!rest.empty()) {
        const auto end = rest.find('\0');
        const auto entry = rest.substr(0, end);
        if (entry.size() > name.size() && entry.starts_with(name) && entry[name.size()] == '=')
            return std::string(entry.substr(name.size() + 1));
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return std::nullopt;
}

std::optional<std::string> controlGroups(std::int32_t pid) { return readProcFile(pid, "cgroup"); }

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
