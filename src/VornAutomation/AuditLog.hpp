#pragma once

#include "VornAutomation/AuditEntry.hpp"
#include "VornAutomation/FileLock.hpp"

#include <asio/awaitable.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace vorn {

namespace platform {
class UserFolders;
}

// The durable record of what agents asked for: one JSON line per request in a log file that is
// rotated by size into numbered archives ("agent-audit.1.jsonl" holding the newest older lines).
// The app and the command-line tool write the same files, each through its own log object, and
// take turns through an flock on "<log>.lock": exclusive for writers, shared for readers, each
// wait bounded by the lock time-out. The object holds only its settings: call it from any
// coroutine, several at once; while one call waits for the lock, others go on.
class AuditLog {
public:
    static constexpr std::int64_t defaultMaxFileBytes = 2'097'152;
    static constexpr int defaultMaxArchives = 4;
    static constexpr std::chrono::seconds defaultLockTimeout{5};

    // maxFileBytes at least 1, maxArchives at least 0. Touches nothing on disk.
    AuditLog(std::filesystem::path fileURL, std::int64_t maxFileBytes = defaultMaxFileBytes,
             int maxArchives = defaultMaxArchives,
             FileLock::Duration lockTimeout = defaultLockTimeout);

    // agent-audit.jsonl in the support folder.
    static std::filesystem::path defaultFileURL(const platform::UserFolders& folders);

    const std::filesystem::path& fileURL() const { return m_fileURL; }
    const std::filesystem::path& lockURL() const { return m_lock.url(); }

    // Adds the entry as the log's last line, rotating first when the line would take the log
    // past maxFileBytes. Throws VornError (io_error; internal_error for an entry that cannot
    // be encoded); the entry is then lost.
    asio::awaitable<void> append(AuditEntry entry) const;

    // The entries of the log and its archives, the last written first, at most `limit`. Never
    // fails: without the lock it reads anyway, and lines that do not decode are skipped.
    asio::awaitable<std::vector<AuditEntry>> entries(std::optional<int> limit = std::nullopt) const;

    // Deletes the log and its archives; the lock file stays. Throws VornError (io_error).
    asio::awaitable<void> clear() const;

private:
    std::filesystem::path archiveURL(int number) const;
    std::vector<std::filesystem::path> allFiles() const;
    void writeLine(const std::string& line) const; // under the exclusive lock
    void rotate() const;                           // under the exclusive lock
    std::vector<std::string> readAll() const;

    std::filesystem::path m_fileURL;
    std::int64_t m_maxFileBytes;
    int m_maxArchives;
    FileLock m_lock;
};

} // namespace vorn
