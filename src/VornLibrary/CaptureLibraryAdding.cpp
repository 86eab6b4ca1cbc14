#include "VornLibrary/CaptureLibrary.hpp"

#include "Platform/SQL/SQLConnection.hpp"
#include "Platform/SQL/SQLError.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/SecureRandom.hpp"
#include "VornCore/Text/StringCatalogue.hpp"
#include "VornCore/Text/StringKeys.hpp"
#include "VornDocument/Document/DocumentMetadata.hpp"
#include "VornLibrary/ItemRow.hpp"

#include <nlohmann/json.hpp>

#include <chrono>

namespace vorn {

namespace fs = std::filesystem;

namespace {

VornError alreadyExists(const std::string& id) {
    return VornError::invalidArgument(
        StringCatalogue::text(strings::libraryItemExists, {{"id", id}}));
}

bool existsAt(const fs::path& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

double nowSeconds() { return librarySeconds(std::chrono::system_clock::now()); }

} // namespace

asio::awaitable<LibraryItem> CaptureLibrary::add(LibraryImport import) {
    return onStrand(addHere(std::move(import)));
}

asio::awaitable<LibraryItem> CaptureLibrary::addHere(LibraryImport import) {
    const auto id = checkedID(import.id);
    import.id = id;
    std::optional<std::string> parentID;
    if (import.derivedFrom) parentID = checkedID(*import.derivedFrom);
    const auto note = LibraryItem::normalizedNote(import.note);
    const auto extension =
        sanitizedExtension(LibraryImport::wantedExtension(import.content), import.kind);
    const auto stem = lowerCasedID(id);
    const auto relativePath = itemRelativePath(stem, extension, import.createdAt);
    const auto fileURL = url(relativePath);
    const std::string thumbnailStem = std::string(thumbnailsFolder) + "/" + stem;
    const std::vector<std::string> reserved = {relativePath, thumbnailStem + ".jpg",
                                               thumbnailStem + ".png"};
    if (!reserve(reserved)) throw alreadyExists(id);
    struct Release {
        CaptureLibrary& library;
        const std::vector<std::string>& paths;
        ~Release() { library.release(paths); }
    } releaseOnExit{*this, reserved};

    // A leftover thumbnail alone does not block the add; one with a row means the id is taken.
    for (std::size_t candidate = 1; candidate < reserved.size(); ++candidate) {
        if (!existsAt(url(reserved[candidate]))) continue;
        // Named: g++ 12 mishandles a capturing lambda temporary inside a co_await.
        auto lookup = [id](platform::SQLConnection& db) {
            return db.fetchOne<std::int64_t>("SELECT 1 FROM item WHERE id = ?", id).has_value();
        };
        const bool stored = co_await read(std::move(lookup));
        if (stored) throw alreadyExists(id);
        break;
    }

    try {
        createPrivateFolders(fileURL.parent_path());
    } catch (...) {
        std::rethrow_exception(wrap(std::current_exception(),
                                    StringCatalogue::text(strings::libraryFolderCreateFailed)));
    }
    if (existsAt(fileURL)) throw alreadyExists(id);
    storeContent(import.content, fileURL);
    const auto thumbnailPath = writeThumbnail(import.thumbnailSource, stem);
    std::int64_t byteSize = diskSize(fileURL);
    if (thumbnailPath) byteSize += diskSize(url(*thumbnailPath));
    const ItemRow row(import, relativePath, thumbnailPath, byteSize, note);
    const auto tags = LibraryItem::normalizedTags(import.tags);

    std::exception_ptr failure;
    std::vector<std::string> changedCollections;
    try {
        changedCollections = co_await m_pool->write([&](platform::SQLConnection& db) {
            const auto actor = actorID(import.actor, db);
            std::optional<std::int64_t> parentSeq;
            if (parentID) {
                parentSeq =
                    db.fetchOne<std::int64_t>("SELECT seq FROM item WHERE id = ?", *parentID);
                if (!parentSeq)
                    throw VornError(
                        VornError::Code::notFound,
                        StringCatalogue::text(strings::libraryNoParentItem, {{"id", *parentID}}));
            }
            row.insert(db, tags, actor, parentSeq);
            const auto seq = db.lastInsertRowID();
            if (import.metadata && import.metadata->web) {
                const auto& web = *import.metadata->web;
                db.execute("INSERT OR REPLACE INTO web_source (item_seq, url, final_url, host, "
                           "title, device, color_scheme, captured_at)\nVALUES (?, ?, ?, ?, ?, "
                           "?, ?, ?)",
                           seq, web.url, web.finalURL, web.host(), web.title, web.device,
                           web.colorScheme, librarySeconds(import.createdAt));
            }
            for (const auto& tag : tags)
                db.execute("INSERT OR IGNORE INTO item_tag(item_seq, tag) VALUES (?, ?)", seq, tag);
            std::vector<std::string> changed;
            for (const auto& given : import.collectionIDs) {
                const auto collection = DocumentMetadata::normalizedUUID(given);
                if (!collection) continue;
                if (!db.fetchOne<std::int64_t>("SELECT 1 FROM collection WHERE id = ?",
                                               *collection))
                    continue;
                const auto time = nowSeconds();
                db.execute("INSERT OR IGNORE INTO collection_entry (id, collection_id, item_seq, "
                           "position, label, added_at, added_by)\nVALUES (?, ?, ?, (SELECT "
                           "count(*) FROM collection_entry WHERE collection_id = ?), NULL, ?, ?)",
                           SecureRandom::uuid(), *collection, seq, *collection, time, actor);
                if (db.changes() == 0) continue;
                db.execute("UPDATE collection SET revision = revision + 1, updated_at = ? WHERE "
                           "id = ?",
                           time, *collection);
                changed.push_back(*collection);
            }
            if (import.ocrLines)
                db.execute("INSERT INTO item_ocr(item_seq, lines_json) VALUES (?, ?)", seq,
                           encodedOCRLines(*import.ocrLines));
            return changed;
        });
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        restoreAfterFailedWrite(import.content, fileURL);
        if (thumbnailPath) {
            std::error_code ignored;
            fs::remove(url(*thumbnailPath), ignored);
        }
        try {
            std::rethrow_exception(failure);
        } catch (const platform::SQLError& sql) {
            if (sql.primaryCode() == 19) throw alreadyExists(id);
        } catch (...) {
        }
        std::rethrow_exception(wrap(failure, StringCatalogue::text(strings::libraryAddFailed)));
    }

    m_broadcaster.send(LibraryChange::added({id}));
    sendCollectionChanges(changedCollections);
    auto stored = co_await get(id);
    if (!stored)
        throw VornError::internalError(StringCatalogue::text(strings::libraryReadBackFailed));
    co_return std::move(*stored);
}

asio::awaitable<LibraryItem>
CaptureLibrary::addWithSideRow(LibraryImport import,
                               std::function<asio::awaitable<void>(std::string id)> attach) {
    auto item = co_await add(std::move(import));
    std::exception_ptr failure;
    try {
        co_await attach(item.id);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return item;
    try {
        std::vector<std::string> ids{item.id};
        co_await deleteItems(std::move(ids));
    } catch (...) {
        // The side row's failure is the one worth reporting; a failed clean-up leaves an
        // ordinary item.
    }
    std::rethrow_exception(failure);
}

} // namespace vorn
