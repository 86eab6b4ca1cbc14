#include "VornLibrary/CaptureLibrary.hpp"

#include "Platform/SQL/SQLConnection.hpp"
#include "VornCore/Text/StringCatalogue.hpp"
#include "VornCore/Text/StringKeys.hpp"
#include "VornCore/Text/UnicodeText.hpp"
#include "VornLibrary/ItemRow.hpp"
#include "VornLibrary/LibraryTextRedactor.hpp"

#include <unicode/normalizer2.h>

#include <chrono>

namespace vorn {

namespace {

std::string joinedTags(const std::vector<std::string>& tags) {
    std::string text;
    for (const auto& tag : tags) {
        if (!text.empty()) text += '\n';
        text += tag;
    }
    return text;
}

// The item_tag rows of one item become exactly these tags; repeats under the table's
// case-insensitive comparison are skipped.
void replaceTags(platform::SQLConnection& db, const std::vector<std::string>& tags,
                 std::int64_t seq) {
    db.execute("DELETE FROM item_tag WHERE item_seq = ?", seq);
    for (const auto& tag : tags)
        db.execute("INSERT OR IGNORE INTO item_tag(item_seq, tag) VALUES (?, ?)", seq, tag);
}

bool canonicallyEqual(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    if (!a || !b) return !a && !b;
    if (*a == *b) return true;
    UErrorCode status = U_ZERO_ERROR;
    const auto* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) return false;
    const auto left = nfc->normalize(unicodeFromUTF8(*a), status);
    const auto right = nfc->normalize(unicodeFromUTF8(*b), status);
    return U_SUCCESS(status) && left == right;
}

double nowSeconds() { return librarySeconds(std::chrono::system_clock::now()); }

} // namespace

VornError CaptureLibrary::noItem(const std::string& id, const VornError::Code& code) const {
    return VornError(code, StringCatalogue::text(strings::libraryNoItem, {{"id", id}}));
}

asio::awaitable<LibraryItem> CaptureLibrary::update(LibraryItem item, LibraryActor actor) {
    const auto id = checkedID(item.id);
    const auto tags = LibraryItem::normalizedTags(item.tags);
    const auto now = nowSeconds();
    auto body = [&](platform::SQLConnection& db) {
        const auto seq = db.fetchOne<std::int64_t>("SELECT seq FROM item WHERE id = ?", id);
        if (!seq) throw noItem(id, VornError::Code::invalidArgument);
        const auto actorRow = actorID(actor, db);
        db.execute("UPDATE item SET tags = ?, favorite = ?, window_title = ?, "
                   "redacted_window_title = ?, app_name = ?,\n                bundle_id = ?, "
                   "updated_at = ?, changed_by = ?\nWHERE seq = ?",
                   joinedTags(tags), item.isFavorite, item.windowTitle,
                   LibraryTextRedactor::mask(item.windowTitle), item.appName, item.bundleIdentifier,
                   now, actorRow, *seq);
        replaceTags(db, tags, *seq);
    };
    co_await write(std::move(body));
    m_broadcaster.send(LibraryChange::updated({id}));
    auto stored = co_await get(id);
    if (!stored) throw noItem(id, VornError::Code::invalidArgument);
    co_return std::move(*stored);
}

asio::awaitable<LibraryItem> CaptureLibrary::setNote(std::optional<std::string> note,
                                                     std::string id, LibraryActor actor) {
    const auto canonical = checkedID(id);
    const auto normalized = LibraryItem::normalizedNote(note);
    const auto now = nowSeconds();
    auto body = [&](platform::SQLConnection& db) {
        std::int64_t seq = 0;
        {
            auto cursor = db.query("SELECT seq, note FROM item WHERE id = ?", canonical);
            if (!cursor.next()) throw noItem(canonical, VornError::Code::notFound);
            seq = cursor.row().get<std::int64_t>(0);
            if (canonicallyEqual(cursor.row().get<std::optional<std::string>>(1), normalized))
                return false;
        }
        const auto actorRow = actorID(actor, db);
        db.execute("UPDATE item SET note = ?, updated_at = ?, changed_by = ? WHERE seq = ?",
                   normalized, now, actorRow, seq);
        return true;
    };
    const bool changed = co_await write(std::move(body));
    if (changed) m_broadcaster.send(LibraryChange::updated({canonical}));
    auto stored = co_await get(canonical);
    if (!stored) throw noItem(canonical, VornError::Code::notFound);
    co_return std::move(*stored);
}

asio::awaitable<void> CaptureLibrary::setFavorite(bool isFavorite, std::vector<std::string> ids,
                                                  LibraryActor actor) {
    if (ids.empty()) co_return;
    std::vector<std::string> canonical;
    for (const auto& id : ids) canonical.push_back(checkedID(id));
    const auto now = nowSeconds();
    auto body = [&](platform::SQLConnection& db) {
        const auto actorRow = actorID(actor, db);
        for (const auto& id : canonical)
            db.execute("UPDATE item SET favorite = ?, updated_at = ?, changed_by = ? WHERE id = ?",
                       isFavorite, now, actorRow, id);
    };
    co_await write(std::move(body));
    m_broadcaster.send(LibraryChange::updated(canonical));
}

asio::awaitable<void> CaptureLibrary::setTags(std::vector<std::string> tags, std::string id,
                                              LibraryActor actor) {
    const auto canonical = checkedID(id);
    const auto normalized = LibraryItem::normalizedTags(tags);
    const auto now = nowSeconds();
    auto body = [&](platform::SQLConnection& db) {
        const auto seq = db.fetchOne<std::int64_t>("SELECT seq FROM item WHERE id = ?", canonical);
        if (!seq) throw noItem(canonical, VornError::Code::invalidArgument);
        const auto actorRow = actorID(actor, db);
        db.execute("UPDATE item SET tags = ?, updated_at = ?, changed_by = ? WHERE seq = ?",
                   joinedTags(normalized), now, actorRow, *seq);
        replaceTags(db, normalized, *seq);
    };
    co_await write(std::move(body));
    m_broadcaster.send(LibraryChange::updated({canonical}));
}

} // namespace vorn
