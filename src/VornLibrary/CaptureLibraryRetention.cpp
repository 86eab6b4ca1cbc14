#include "VornLibrary/CaptureLibrary.hpp"

#include "Platform/SQL/SQLConnection.hpp"
#include "VornDocument/Document/DocumentMetadata.hpp"
#include "VornDocument/Document/VornPackage.hpp"
#include "VornLibrary/ItemRow.hpp"
#include "VornLibrary/LibraryRetentionPolicy.hpp"

#include <spdlog/logger.h>
#include <sys/stat.h>

#include <set>
#include <system_error>
#include <unordered_set>

namespace vorn {

namespace fs = std::filesystem;

namespace {

constexpr double secondsPerDay = 86'400;
// Year 1: a date that cannot be read makes the entry count as old.
constexpr double distantPast = -62'135'596'800.0;

struct Candidate {
    std::int64_t seq = 0;
    RemovedRow row;
};

Candidate candidateFrom(const platform::SQLRow& row) {
    return {row.get<std::int64_t>(0),
            {.id = DocumentMetadata::normalizedUUID(row.get<std::string>(1)),
             .filePath = row.get<std::string>(2),
             .thumbnailPath = row.get<std::optional<std::string>>(3),
             .byteSize = row.get<std::optional<std::int64_t>>(4).value_or(0)}};
}

// The names in a folder, in the file system's order, without hidden ones; none when the folder
// is missing or unreadable.
std::vector<std::string> visibleNames(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        auto name = it->path().filename().string();
        if (!name.starts_with('.')) names.push_back(std::move(name));
    }
    return names;
}

double modifiedSeconds(const fs::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return distantPast;
    return static_cast<double>(info.st_mtim.tv_sec) +
           static_cast<double>(info.st_mtim.tv_nsec) / 1e9;
}

} // namespace

asio::awaitable<LibraryPruneReport> CaptureLibrary::prune(LibraryRetentionPolicy policy, Date now) {
    const auto maxAge = policy.maxAgeDays.value_or(0);
    const auto budget = policy.maxTotalBytes.value_or(0);
    if (maxAge < 1 && budget < 1) co_return LibraryPruneReport{};
    const double cutOff = librarySeconds(now) - static_cast<double>(maxAge) * secondsPerDay;
    auto body = [maxAge, budget, cutOff](platform::SQLConnection& db) {
        static const std::string removable =
            "SELECT seq, id, file_path, thumbnail_path, byte_size FROM item WHERE favorite = 0 "
            "AND NOT EXISTS (SELECT 1 FROM collection_entry ce WHERE ce.item_seq = item.seq) ";
        std::vector<Candidate> candidates;
        std::unordered_set<std::int64_t> aged;
        if (maxAge > 0) {
            auto cursor =
                db.query(removable + "AND created_at < ? ORDER BY created_at, seq", cutOff);
            while (cursor.next()) {
                candidates.push_back(candidateFrom(cursor.row()));
                aged.insert(candidates.back().seq);
            }
        }
        if (budget > 0) {
            auto remainder =
                db.fetchOne<std::int64_t>("SELECT coalesce(sum(byte_size), 0) FROM item")
                    .value_or(0);
            for (const auto& candidate : candidates) remainder -= candidate.row.byteSize;
            if (remainder > budget) {
                auto cursor = db.query(removable + "ORDER BY created_at, seq");
                while (remainder > budget && cursor.next()) {
                    auto candidate = candidateFrom(cursor.row());
                    if (aged.contains(candidate.seq)) continue;
                    remainder -= candidate.row.byteSize;
                    candidates.push_back(std::move(candidate));
                }
            }
        }
        std::vector<RemovedRow> rows;
        rows.reserve(candidates.size());
        for (auto& candidate : candidates) {
            db.execute("DELETE FROM item WHERE seq = ?", candidate.seq);
            rows.push_back(std::move(candidate.row));
        }
        return rows;
    };
    const auto rows = co_await write(std::move(body));

    removeFiles(rows);
    LibraryPruneReport report;
    for (const auto& row : rows) {
        if (row.id) report.removedIDs.push_back(*row.id);
        report.freedBytes += row.byteSize;
    }
    removeArticlePages(report.removedIDs);
    if (!report.removedIDs.empty()) {
        m_broadcaster.send(LibraryChange::removed(report.removedIDs));
        m_logger->info("Retention removed {} library item(s)", report.removedIDs.size());
    }
    co_return report;
}

std::vector<std::string> CaptureLibrary::onDiskEntries() const {
    std::vector<std::string> entries;
    const std::string thumbnails(thumbnailsFolder);
    for (const auto& name : visibleNames(m_directory / thumbnails))
        entries.push_back(thumbnails + "/" + name);
    for (const auto& year : visibleNames(m_directory / "Items"))
        for (const auto& month : visibleNames(m_directory / "Items" / year)) {
            const auto folder = "Items/" + year + "/" + month;
            for (const auto& name : visibleNames(m_directory / folder))
                entries.push_back(folder + "/" + name);
        }
    return entries;
}

asio::awaitable<std::int64_t> CaptureLibrary::removeOrphanedFiles(double gracePeriod, Date now) {
    const auto entries = onDiskEntries();
    const auto inFlight = inFlightPaths();
    auto body = [](platform::SQLConnection& db) {
        std::set<std::string> referenced;
        auto cursor = db.query("SELECT file_path, thumbnail_path FROM item");
        while (cursor.next()) {
            referenced.insert(cursor.row().get<std::string>(0));
            if (auto thumbnail = cursor.row().get<std::optional<std::string>>(1))
                referenced.insert(std::move(*thumbnail));
        }
        return referenced;
    };
    const auto referenced = co_await read(std::move(body));
    const double nowSeconds = librarySeconds(now);
    std::int64_t removed = 0;
    for (const auto& entry : entries) {
        if (referenced.contains(entry) || inFlight.contains(entry)) continue;
        const auto path = m_directory / entry;
        if (nowSeconds - modifiedSeconds(path) <= gracePeriod) continue;
        std::error_code error;
        // A package is a folder: everything in it goes with it.
        const auto count = VornPackage::isPackagePath(path) || fs::is_directory(path, error)
                               ? fs::remove_all(path, error)
                               : static_cast<std::uintmax_t>(fs::remove(path, error));
        if (!error && count > 0) ++removed;
    }
    removed += co_await removeOrphanedArticlePages(gracePeriod, now);
    co_return removed;
}

} // namespace vorn
