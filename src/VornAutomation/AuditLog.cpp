#include "VornAutomation/AuditLog.hpp"

#include "VornAutomation/PrivateFiles.hpp"
#include "VornAutomation/WireCoding.hpp"

#include "Platform/Folders/FileCalls.hpp"
#include "VornCore/Files/FileReading.hpp"
#include "VornCore/Identity/ProductIdentity.hpp"
#include "VornCore/Text/StringCatalogue.hpp"
#include "VornCore/Text/StringKeys.hpp"
#include "VornCore/VornError.hpp"

#include <algorithm>
#include <cerrno>
#include <string_view>

namespace vorn {
namespace {

namespace FileCalls = platform::FileCalls;
using StringCatalogue::text;

// A failure of the rotation's own file operations, worded by append.
struct RotationError {
    std::string description;
};

bool isPresent(const std::filesystem::path& path) {
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

} // namespace

AuditLog::AuditLog(std::filesystem::path fileURL, std::int64_t maxFileBytes, int maxArchives,
                   FileLock::Duration lockTimeout)
    : m_fileURL(std::move(fileURL)), m_maxFileBytes(std::max<std::int64_t>(maxFileBytes, 1)),
      m_maxArchives(std::max(maxArchives, 0)), m_lock(m_fileURL, lockTimeout) {}

std::filesystem::path AuditLog::defaultFileURL(const platform::UserFolders& folders) {
    return ProductIdentity::supportDirectory(folders) / "agent-audit.jsonl";
}

std::filesystem::path AuditLog::archiveURL(int number) const {
    const auto extension = m_fileURL.extension().string();
    const auto stem = m_fileURL.stem().string();
    const auto name = extension.empty()
                          ? m_fileURL.filename().string() + "." + std::to_string(number)
                          : stem + "." + std::to_string(number) + extension;
    return m_fileURL.parent_path() / name;
}

std::vector<std::filesystem::path> AuditLog::allFiles() const {
    std::vector<std::filesystem::path> out;
    if (isPresent(m_fileURL)) out.push_back(m_fileURL);
    // Archive 1 is read even with no archives kept: one left from earlier settings still counts.
    for (int n = 1; n <= std::max(1, m_maxArchives); ++n)
        if (const auto archive = archiveURL(n); isPresent(archive)) out.push_back(archive);
    return out;
}

asio::awaitable<void> AuditLog::append(AuditEntry entry) const {
    std::string line;
    try {
        line = WireCoding::encode(entry);
    } catch (const std::exception&) {
        throw VornError::internalError(text(strings::auditEntryNotEncoded));
    }
    line += '\n';
    PrivateFiles::prepareDirectory(m_fileURL.parent_path());
    try {
        co_await m_lock.withLock(true, [&] { writeLine(line); });
    } catch (const RotationError& error) {
        throw VornError::io(
            text(strings::auditLogNotWritten, {{"description", error.description}}));
    }
}

void AuditLog::writeLine(const std::string& line) const {
    std::int64_t size = 0;
    // No log yet means nothing to rotate.
    if (FileCalls::fileSize(m_fileURL.string(), size) == 0 && size > 0 &&
        size + static_cast<std::int64_t>(line.size()) > m_maxFileBytes)
        rotate();
    int descriptor = -1;
    if (const int error = FileCalls::openForAppending(m_fileURL.string(), descriptor))
        throw VornError::io(
            text(strings::auditLogNotOpened,
                 {{"path", m_fileURL.string()}, {"error", FileCalls::errorText(error)}}));
    std::size_t written = 0;
    // One write call: with O_APPEND the line lands whole after every other writer's lines.
    FileCalls::writeOnce(descriptor, line.data(), line.size(), written);
    FileCalls::closeDescriptor(descriptor);
    if (written != line.size())
        throw VornError::io(text(strings::auditLogNotWritten, {{"description", "short write"}}));
}

void AuditLog::rotate() const {
    const auto fail = [](int error, const std::filesystem::path& path) {
        throw RotationError{FileCalls::errorText(error) + ": " + path.string()};
    };
    if (m_maxArchives < 1) {
        if (const int error = FileCalls::removeFile(m_fileURL.string())) fail(error, m_fileURL);
        return;
    }
    if (const auto oldest = archiveURL(m_maxArchives); isPresent(oldest))
        if (const int error = FileCalls::removeFile(oldest.string())) fail(error, oldest);
    for (int n = m_maxArchives - 1; n >= 1; --n)
        if (const auto archive = archiveURL(n); isPresent(archive))
            if (const int error =
                    FileCalls::renameReplacing(archive.string(), archiveURL(n + 1).string()))
                fail(error, archive);
    if (const int error = FileCalls::renameReplacing(m_fileURL.string(), archiveURL(1).string()))
        fail(error, m_fileURL);
}

std::vector<std::string> AuditLog::readAll() const {
    std::vector<std::string> contents;
    for (const auto& file : allFiles()) {
        try {
            contents.push_back(FileReading::read(file));
        } catch (const VornError&) {
            contents.emplace_back(); // an unreadable file holds no entries
        }
    }
    return contents;
}

asio::awaitable<std::vector<AuditEntry>> AuditLog::entries(std::optional<int> limit) const {
    std::vector<std::string> contents;
    bool read = false;
    try {
        contents = co_await m_lock.withLock(false, [this] { return readAll(); });
        read = true;
    } catch (const VornError&) {
        // A writer that holds on too long, or a lock file we may not open, does not stop a
        // reader; a line caught half-written will not decode and is skipped.
    }
    if (!read) contents = readAll();

    std::vector<AuditEntry> out;
    const auto wanted = limit ? static_cast<std::size_t>(std::max(*limit, 1)) : SIZE_MAX;
    for (const auto& content : contents) {
        std::string_view rest(content);
        while (!rest.empty() && out.size() < wanted) {
            const auto end = rest.find_last_not_of('\n');
            if (end == std::string_view::npos) break;
            rest = rest.substr(0, end + 1);
            const auto start = rest.rfind('\n');
            const auto piece = start == std::string_view::npos ? rest : rest.substr(start + 1);
            rest = start == std::string_view::npos ? std::string_view() : rest.substr(0, start);
            try {
                out.push_back(WireCoding::decode<AuditEntry>(piece));
            } catch (const std::exception&) {
                // Not an entry: a damaged, foreign or half-written line.
            }
        }
        if (out.size() >= wanted) break;
    }
    co_return out;
}

asio::awaitable<void> AuditLog::clear() const {
    if (allFiles().empty()) co_return; // nothing to delete: no lock file is made either
    co_await m_lock.withLock(true, [this] {
        for (const auto& file : allFiles())
            if (FileCalls::removeFile(file.string()) != 0)
                throw VornError::io(
                    text(strings::auditFileNotDeleted, {{"name", file.filename().string()}}));
    });
}

} // namespace vorn
