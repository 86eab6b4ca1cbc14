#include "VornLibrary/CaptureLibrary.hpp"

#include "Platform/SQL/SQLConnection.hpp"
#include "VornCore/SecureRandom.hpp"
#include "VornCore/Text/GraphemeClusters.hpp"
#include "VornCore/Text/StringCatalogue.hpp"
#include "VornCore/Text/StringKeys.hpp"
#include "VornDocument/Document/DocumentMetadata.hpp"
#include "VornLibrary/CollectionPlan.hpp"
#include "VornLibrary/ItemRow.hpp"

#include <algorithm>
#include <chrono>

namespace vorn {

namespace {

// Upper-case when the text is a UUID; as given otherwise, so that it matches no row and the
// message quotes what the caller sent. Values are always bound, never spliced.
std::string collectionKey(const std::string& id) {
    return DocumentMetadata::normalizedUUID(id).value_or(id);
}

VornError noCollection(const std::string& id) {
    return VornError(VornError::Code::notFound,
                     StringCatalogue::text(strings::collectionNoSuchCollection, {{"id", id}}));
}

const std::string& collectionColumns() {
    static const std::string columns =
        "collection.id, collection.name, collection.note, collection.created_at, "
        "collection.updated_at, collection.revision, " +
        ItemRow::actorColumn("collection.created_by", "created_by_actor") +
        ",\n(SELECT count(*) FROM collection_entry ce WHERE ce.collection_id = collection.id) AS "
        "entry_count,\n(SELECT i.id FROM collection_entry ce JOIN item i ON i.seq = ce.item_seq "
        "WHERE ce.collection_id = collection.id ORDER BY ce.position, ce.added_at, ce.id LIMIT 1) "
        "AS cover_id";
    return columns;
}

struct Edit {
    bool effective = false;
    std::vector<std::string> changedItems;
    CollectionContents contents;
};

} // namespace

std::string CaptureLibrary::collectionName(std::string_view name) {
    auto trimmed = trimmedWhitespaceAndNewlines(name);
    if (trimmed.empty())
        throw VornError::invalidArgument(StringCatalogue::text(strings::collectionNeedsName));
    return trimmed;
}

std::optional<std::string> CaptureLibrary::normalizedNote(const std::optional<std::string>& note) {
    if (!note) return std::nullopt;
    auto trimmed = trimmedWhitespaceAndNewlines(*note);
    if (trimmed.empty()) return std::nullopt;
    return trimmed;
}

std::optional<std::string>
CaptureLibrary::normalizedLabel(const std::optional<std::string>& label) {
    if (!label) return std::nullopt;
    std::string oneLine;
    oneLine.reserve(label->size());
    for (std::size_t i = 0; i < label->size(); ++i) {
        const char c = (*label)[i];
        if (c == '\r' || c == '\n') {
            oneLine += ' ';
            if (c == '\r' && i + 1 < label->size() && (*label)[i + 1] == '\n') ++i;
        } else {
            oneLine += c;
        }
    }
    auto trimmed = trimmedSpacesAndTabs(oneLine);
    if (trimmed.empty()) return std::nullopt;
    const auto count = graphemeCount(trimmed);
    if (count > LibraryCollection::maxLabelLength)
        throw VornError::invalidArgument(StringCatalogue::text(strings::collectionLabelTooLong,
                                                               {{"count", std::to_string(count)}}));
    return trimmed;
}

std::optional<LibraryCollection> CaptureLibrary::collectionFrom(const platform::SQLRow& row) {
    auto id = DocumentMetadata::normalizedUUID(row.get<std::string>(0));
    if (!id) return std::nullopt;
    const auto createdAt = row.get<double>(3);
    const auto updatedAt = row.get<std::optional<double>>(4);
    const auto cover = row.get<std::optional<std::string>>(8);
    return LibraryCollection{
        .id = std::move(*id),
        .name = row.get<std::string>(1),
        .note = row.get<std::optional<std::string>>(2),
        .createdAt = libraryDate(createdAt),
        .updatedAt = libraryDate(updatedAt && *updatedAt > 0 ? *updatedAt : createdAt),
        .revision = row.get<std::optional<std::int64_t>>(5).value_or(1),
        .createdBy = ItemRow::actor(row.get<std::optional<std::string>>(6)),
        .entryCount = row.get<std::int64_t>(7),
        .coverItemID = cover ? DocumentMetadata::normalizedUUID(*cover) : std::nullopt};
}

CollectionContents CaptureLibrary::contents(const std::string& id,
                                            platform::SQLConnection& db) const {
    std::optional<LibraryCollection> collection;
    {
        auto cursor =
            db.query("SELECT " + collectionColumns() + " FROM collection WHERE id = ?", id);
        if (cursor.next()) collection = collectionFrom(cursor.row());
    }
    if (!collection) throw noCollection(id);
    CollectionContents contents{.collection = std::move(*collection)};
    // The item's columns come first: item readers take them by position.
    auto cursor =
        db.query("SELECT " + ItemRow::selectColumns() +
                     ", ce.id AS entry_id, ce.position AS entry_position, ce.label AS entry_label, "
                     "ce.added_at AS entry_added_at, " +
                     ItemRow::actorColumn("ce.added_by", "entry_added_by") +
                     " FROM collection_entry ce JOIN item ON item.seq = ce.item_seq WHERE "
                     "ce.collection_id = ? ORDER BY ce.position, ce.added_at, ce.id",
                 id);
    while (cursor.next()) {
        const auto& row = cursor.row();
        auto item = ItemRow::item(row, *this);
        const int first = row.columnCount() - 5;
        auto entryID = DocumentMetadata::normalizedUUID(row.get<std::string>(first));
        if (!entryID)
            throw VornError::io(StringCatalogue::text(strings::collectionEntryMalformedID));
        contents.entries.push_back(
            {.id = std::move(*entryID),
             .itemID = item.id,
             .position = row.get<std::int64_t>(first + 1),
             .label = row.get<std::optional<std::string>>(first + 2),
             .addedAt = libraryDate(row.get<double>(first + 3)),
             .addedBy = ItemRow::actor(row.get<std::optional<std::string>>(first + 4))});
        contents.items.push_back(std::move(item));
    }
    return contents;
}

asio::awaitable<std::vector<LibraryCollection>> CaptureLibrary::collections() {
    return read([](platform::SQLConnection& db) {
        std::vector<LibraryCollection> found;
        auto cursor = db.query("SELECT " + collectionColumns() +
                               " FROM collection ORDER BY name COLLATE NOCASE, created_at, id");
        while (cursor.next())
            if (auto collection = collectionFrom(cursor.row()))
                found.push_back(std::move(*collection));
        return found;
    });
}

asio::awaitable<CollectionContents> CaptureLibrary::collection(std::string id) {
    return read(
        [this, id = collectionKey(id)](platform::SQLConnection& db) { return contents(id, db); });
}

asio::awaitable<LibraryCollection> CaptureLibrary::createCollection(std::string name,
                                                                    std::optional<std::string> note,
                                                                    LibraryActor actor) {
    const auto trimmedName = collectionName(name);
    const auto trimmedNote = normalizedNote(note);
    const auto id = SecureRandom::uuid();
    const double now = librarySeconds(std::chrono::system_clock::now());
    auto body = [&, this](platform::SQLConnection& db) {
        const auto actorRow = actorID(actor, db);
        db.execute("INSERT INTO collection (id, name, created_at, updated_at, note, revision, "
                   "created_by) VALUES (?, ?, ?, ?, ?, 1, ?)",
                   id, trimmedName, now, now, trimmedNote, actorRow);
        return contents(id, db);
    };
    auto created = co_await write(std::move(body));
    sendCollectionChanges({id});
    co_return std::move(created.collection);
}

asio::awaitable<void> CaptureLibrary::renameCollection(std::string id, std::string name,
                                                       LibraryActor actor) {
    std::vector<CollectionMutation> mutations{CollectionMutation::rename(std::move(name))};
    co_await updateCollection(std::move(id), std::move(mutations), std::nullopt, std::move(actor));
}

asio::awaitable<CollectionContents>
CaptureLibrary::updateCollection(std::string id, std::vector<CollectionMutation> mutations,
                                 std::optional<std::int64_t> expectedRevision, LibraryActor actor) {
    const auto key = collectionKey(id);
    const double now = librarySeconds(std::chrono::system_clock::now());
    auto body = [&, this](platform::SQLConnection& db) {
        std::string name;
        std::optional<std::string> note;
        std::int64_t revision = 1;
        {
            auto cursor = db.query("SELECT name, note, revision FROM collection WHERE id = ?", key);
            if (!cursor.next()) throw noCollection(key);
            name = cursor.row().get<std::string>(0);
            note = cursor.row().get<std::optional<std::string>>(1);
            revision = cursor.row().get<std::optional<std::int64_t>>(2).value_or(1);
        }
        if (expectedRevision && *expectedRevision != revision)
            throw VornError(
                VornError::Code::conflict,
                StringCatalogue::text(strings::collectionRevisionConflict,
                                      {{"id", key},
                                       {"stored", std::to_string(revision)},
                                       {"expected", std::to_string(*expectedRevision)}}));
        const auto actorRow = actorID(actor, db);
        CollectionPlan plan(key, name, note, db);
        for (const auto& mutation : mutations) plan.apply(mutation, actorRow, now, db);
        const bool entriesChanged = plan.commit(db);
        const auto notesWritten = plan.commitNotes(actorRow, now, db);
        Edit edit;
        edit.effective = entriesChanged || !notesWritten.empty();
        if (edit.effective)
            db.execute("UPDATE collection SET name = ?, note = ?, revision = revision + 1, "
                       "updated_at = ? WHERE id = ?",
                       plan.name(), plan.note(), now, key);
        edit.changedItems = plan.membershipChangedItemIDs();
        for (const auto& item : notesWritten)
            if (std::find(edit.changedItems.begin(), edit.changedItems.end(), item) ==
                edit.changedItems.end())
                edit.changedItems.push_back(item);
        edit.contents = contents(key, db);
        return edit;
    };
    auto edit = co_await write(std::move(body));
    if (edit.effective) {
        if (!edit.changedItems.empty())
            m_broadcaster.send(LibraryChange::updated(edit.changedItems));
        sendCollectionChanges({key});
    }
    co_return std::move(edit.contents);
}

asio::awaitable<bool> CaptureLibrary::deleteCollection(std::string id) {
    const auto key = collectionKey(id);
    auto body = [&key](platform::SQLConnection& db) {
        db.execute("DELETE FROM collection WHERE id = ?", key);
        return db.changes() > 0;
    };
    const bool deleted = co_await write(std::move(body));
    if (deleted) {
        m_broadcaster.send(LibraryChange::collectionDeleted(key));
        m_broadcaster.send(LibraryChange::collectionsChanged());
    }
    co_return deleted;
}

void CaptureLibrary::sendCollectionChanges(const std::vector<std::string>& collectionIDs) {
    if (collectionIDs.empty()) return;
    for (const auto& id : collectionIDs) m_broadcaster.send(LibraryChange::collectionChanged(id));
    m_broadcaster.send(LibraryChange::collectionsChanged());
}

void CaptureLibrary::touchCollection(const std::string& id, double now,
                                     platform::SQLConnection& db) {
    db.execute("UPDATE collection SET revision = revision + 1, updated_at = ? WHERE id = ?", now,
               id);
}

void CaptureLibrary::renumberEntries(const std::string& id, platform::SQLConnection& db) {
    std::vector<std::pair<std::string, std::int64_t>> entries;
    {
        auto cursor = db.query("SELECT id, position FROM collection_entry WHERE collection_id = ? "
                               "ORDER BY position, added_at, id",
                               id);
        while (cursor.next())
            entries.emplace_back(cursor.row().get<std::string>(0),
                                 cursor.row().get<std::int64_t>(1));
    }
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const auto position = static_cast<std::int64_t>(index);
        if (entries[index].second == position) continue;
        db.execute("UPDATE collection_entry SET position = ? WHERE id = ?", position,
                   entries[index].first);
    }
}

} // namespace vorn
