#include "VornLibrary/CaptureLibrary.hpp"

#include "Platform/SQL/SQLConnection.hpp"
#include "VornCore/Text/StringCatalogue.hpp"
#include "VornCore/Text/StringKeys.hpp"
#include "VornDocument/Document/DocumentMetadata.hpp"
#include "VornLibrary/ItemRow.hpp"

#include <nlohmann/json.hpp>

namespace vorn {

namespace {

std::string keyOf(const std::string& id) {
    return DocumentMetadata::normalizedUUID(id).value_or(id);
}

std::optional<double> secondsOf(const std::optional<Date>& date) {
    if (!date) return std::nullopt;
    return librarySeconds(*date);
}

const std::string shareColumns =
    "id, item_id, destination_id, destination_name, url, file_url, keys_json, bytes, kind, "
    "expires_at, encrypted, requested_by, created_at, revoked_at";

} // namespace

asio::awaitable<void> CaptureLibrary::addShare(LibraryShare share) {
    std::string keys = "[]";
    try {
        keys = nlohmann::ordered_json(share.keys).dump();
    } catch (const std::exception&) {
        // Keys that are not valid UTF-8 cannot be written as JSON; the record still stands.
    }
    share.id = keyOf(share.id);
    share.destinationID = keyOf(share.destinationID);
    if (share.itemID) share.itemID = keyOf(*share.itemID);
    auto body = [&share, &keys](platform::SQLConnection& db) {
        db.execute("INSERT INTO shares (" + shareColumns +
                       ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   share.id, share.itemID, share.destinationID, share.destinationName, share.url,
                   share.fileURL, keys, share.bytes, rawValue(share.kind),
                   secondsOf(share.expiresAt), share.encrypted, share.requestedBy,
                   librarySeconds(share.createdAt), secondsOf(share.revokedAt));
    };
    co_await write(std::move(body));
    if (share.itemID) m_broadcaster.send(LibraryChange::updated({*share.itemID}));
}

asio::awaitable<std::vector<LibraryShare>>
CaptureLibrary::shares(bool includeRevoked, std::optional<std::string> itemID) {
    std::string where;
    if (!includeRevoked) where = " WHERE revoked_at IS NULL";
    if (itemID) where += (where.empty() ? " WHERE " : " AND ") + std::string("item_id = ?1");
    const auto key = itemID ? std::optional(keyOf(*itemID)) : std::nullopt;
    auto body = [where, key](platform::SQLConnection& db) {
        std::vector<LibraryShare> found;
        auto cursor = db.prepare("SELECT " + shareColumns + " FROM shares" + where +
                                 " ORDER BY created_at DESC, rowid DESC");
        if (key) cursor.statement().bind(*key);
        while (cursor.next()) found.push_back(LibraryShare::fromRow(cursor.row()));
        return found;
    };
    co_return co_await read(std::move(body));
}

asio::awaitable<std::optional<LibraryShare>> CaptureLibrary::share(std::string id) {
    return read([key = keyOf(id)](platform::SQLConnection& db) -> std::optional<LibraryShare> {
        auto cursor = db.query("SELECT " + shareColumns + " FROM shares WHERE id = ?", key);
        if (!cursor.next()) return std::nullopt;
        return LibraryShare::fromRow(cursor.row());
    });
}

asio::awaitable<void> CaptureLibrary::markShareRevoked(std::string id, Date at) {
    const auto key = keyOf(id);
    const double seconds = librarySeconds(at);
    auto body = [&key, seconds](platform::SQLConnection& db) {
        std::optional<std::string> item;
        {
            auto cursor = db.query("SELECT item_id FROM shares WHERE id = ?", key);
            if (!cursor.next())
                throw VornError(VornError::Code::notFound,
                                StringCatalogue::text(strings::shareNotFound, {{"id", key}}));
            item = cursor.row().get<std::optional<std::string>>(0);
        }
        // The first revocation time stands.
        db.execute("UPDATE shares SET revoked_at = ? WHERE id = ? AND revoked_at IS NULL", seconds,
                   key);
        return item ? DocumentMetadata::normalizedUUID(*item) : std::nullopt;
    };
    const auto item = co_await write(std::move(body));
    if (item) m_broadcaster.send(LibraryChange::updated({*item}));
}

asio::awaitable<void> CaptureLibrary::forgetRevokedShares() {
    auto body = [](platform::SQLConnection& db) {
        db.execute("DELETE FROM shares WHERE revoked_at IS NOT NULL");
    };
    co_await write(std::move(body));
}

asio::awaitable<std::set<std::string>> CaptureLibrary::sharedItemIDs(std::vector<std::string> ids,
                                                                     Date at) {
    if (ids.empty()) co_return std::set<std::string>{};
    std::vector<std::string> keys;
    keys.reserve(ids.size());
    for (const auto& id : ids) keys.push_back(keyOf(id));
    std::string placeholders;
    for (std::size_t i = 0; i < keys.size(); ++i) placeholders += i == 0 ? "?" : ",?";
    const double seconds = librarySeconds(at);
    auto body = [&keys, &placeholders, seconds](platform::SQLConnection& db) {
        std::set<std::string> found;
        // The ids bind as one list of texts; the expiry is compared here, as isLive does.
        auto cursor = db.prepare("SELECT item_id, expires_at FROM shares WHERE revoked_at IS "
                                 "NULL AND item_id IN (" +
                                 placeholders + ")");
        cursor.statement().bindList(keys);
        while (cursor.next()) {
            const auto expires = cursor.row().get<std::optional<double>>(1);
            if (expires && *expires <= seconds) continue;
            if (auto id = DocumentMetadata::normalizedUUID(cursor.row().get<std::string>(0)))
                found.insert(std::move(*id));
        }
        return found;
    };
    co_return co_await read(std::move(body));
}

} // namespace vorn
