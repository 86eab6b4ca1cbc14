#include "VornLibrary/CaptureLibrary.hpp"

#include "Platform/SQL/SQLConnection.hpp"
#include "VornDocument/Document/DocumentMetadata.hpp"
#include "VornDocument/Document/VornPackage.hpp"
#include "VornLibrary/ItemRow.hpp"

#include <spdlog/logger.h>

#include <algorithm>
#include <chrono>
#include <system_error>

namespace vorn {

namespace fs = std::filesystem;

namespace {

struct Deletion {
    std::vector<RemovedRow> rows;
    std::vector<std::string> collections;
};

} // namespace

RemovedRow RemovedRow::from(const platform::SQLRow& row) {
    return {.id = DocumentMetadata::normalizedUUID(row.get<std::string>(0)),
            .filePath = row.get<std::string>(1),
            .thumbnailPath = row.get<std::optional<std::string>>(2),
            .byteSize = row.get<std::optional<std::int64_t>>(3).value_or(0)};
}

asio::awaitable<std::int64_t> CaptureLibrary::deleteItems(std::vector<std::string> ids) {
    return onStrand(deleteHere(std::move(ids)));
}

asio::awaitable<std::int64_t> CaptureLibrary::deleteHere(std::vector<std::string> ids) {
    if (ids.empty()) co_return 0;
    std::vector<std::string> canonical;
    for (const auto& id : ids) canonical.push_back(checkedID(id));
    const double now = librarySeconds(std::chrono::system_clock::now());
    const auto deletion = co_await write([&canonical, now](platform::SQLConnection& db) {
        Deletion done;
        std::vector<std::string> touched;
        for (const auto& id : canonical) {
            std::int64_t seq = 0;
            {
                auto cursor = db.query("SELECT seq, id, file_path, thumbnail_path, byte_size FROM "
                                       "item WHERE id = ?",
                                       id);
                if (!cursor.next()) continue;
                seq = cursor.row().get<std::int64_t>(0);
                const auto& row = cursor.row();
                done.rows.push_back(
                    {.id = DocumentMetadata::normalizedUUID(row.get<std::string>(1)),
                     .filePath = row.get<std::string>(2),
                     .thumbnailPath = row.get<std::optional<std::string>>(3),
                     .byteSize = row.get<std::optional<std::int64_t>>(4).value_or(0)});
            }
            {
                auto cursor =
                    db.query("SELECT collection_id FROM collection_entry WHERE item_seq = ?", seq);
                while (cursor.next()) touched.push_back(cursor.row().get<std::string>(0));
            }
            db.execute("DELETE FROM item WHERE id = ?", id);
        }
        std::vector<std::string> distinct;
        for (const auto& collection : touched)
            if (std::find(distinct.begin(), distinct.end(), collection) == distinct.end())
                distinct.push_back(collection);
        for (const auto& collection : distinct) {
            renumberEntries(collection, db);
            touchCollection(collection, now, db);
            if (auto uuid = DocumentMetadata::normalizedUUID(collection))
                done.collections.push_back(std::move(*uuid));
        }
        return done;
    });

    removeFiles(deletion.rows);
    std::vector<std::string> removedIDs;
    for (const auto& row : deletion.rows)
        if (row.id) removedIDs.push_back(*row.id);
    removeArticlePages(removedIDs);
    if (!deletion.rows.empty()) m_broadcaster.send(LibraryChange::removed(removedIDs));
    sendCollectionChanges(deletion.collections);
    co_return static_cast<std::int64_t>(deletion.rows.size());
}

void CaptureLibrary::removeFiles(const std::vector<RemovedRow>& rows) const {
    const auto inside = m_directory.string() + "/";
    for (const auto& row : rows) {
        std::vector<std::string> paths = {row.filePath};
        if (row.thumbnailPath) paths.push_back(*row.thumbnailPath);
        for (const auto& relative : paths) {
            const auto resolved = (m_directory / fs::path(relative)).lexically_normal();
            auto text = resolved.string();
            // A package folder resolves with a closing separator; the test is on the path itself.
            while (text.size() > 1 && text.back() == '/') text.pop_back();
            if (!text.starts_with(inside) || text.size() == inside.size()) {
                m_logger->error("Refusing to delete a library file outside the library folder");
                continue;
            }
            std::error_code error;
            fs::remove_all(text, error);
            if (!error) continue;
            std::error_code ignored;
            if (!fs::exists(fs::symlink_status(text, ignored))) continue;
            m_logger->error("Could not delete a library file: {} {}", error.category().name(),
                            error.value());
        }
    }
}

} // namespace vorn
