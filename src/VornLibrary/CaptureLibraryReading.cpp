#include "VornLibrary/CaptureLibrary.hpp"

#include "Platform/SQL/SQLConnection.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/Text/StringCatalogue.hpp"
#include "VornCore/Text/StringKeys.hpp"
#include "VornLibrary/ItemRow.hpp"

#include <nlohmann/json.hpp>

#include <map>

namespace vorn {

namespace {

std::int64_t countOrZero(const platform::SQLRow& row, int column) {
    return row.get<std::optional<std::int64_t>>(column).value_or(0);
}

} // namespace

asio::awaitable<std::vector<LibraryItem>>
CaptureLibrary::query(std::string sql, std::vector<std::string> arguments) {
    return read([this, sql = std::move(sql),
                 arguments = std::move(arguments)](platform::SQLConnection& db) {
        auto cursor = db.prepare(sql);
        cursor.statement().bindList(arguments);
        std::vector<LibraryItem> found;
        while (cursor.next()) found.push_back(ItemRow::item(cursor.row(), *this));
        return found;
    });
}

asio::awaitable<std::optional<LibraryItem>> CaptureLibrary::get(std::string id) {
    const auto canonical = checkedID(id);
    return read([this, canonical](platform::SQLConnection& db) -> std::optional<LibraryItem> {
        auto cursor = db.query(
            "SELECT " + ItemRow::selectColumns() + " FROM item WHERE item.id = ?", canonical);
        if (!cursor.next()) return std::nullopt;
        return ItemRow::item(cursor.row(), *this);
    });
}

asio::awaitable<std::vector<LibraryItem>> CaptureLibrary::items(std::vector<std::string> ids) {
    if (ids.empty()) co_return std::vector<LibraryItem>{};
    std::vector<std::string> canonical;
    canonical.reserve(ids.size());
    for (const auto& id : ids) canonical.push_back(checkedID(id));
    std::string placeholders;
    for (std::size_t i = 0; i < canonical.size(); ++i) placeholders += i == 0 ? "?" : ",?";
    // Named, not temporaries: g++ 12 mishandles temporaries with destructors in a co_await.
    auto statement =
        "SELECT " + ItemRow::selectColumns() + " FROM item WHERE item.id IN (" + placeholders + ")";
    const auto found = co_await query(std::move(statement), canonical);
    std::map<std::string, const LibraryItem*> byID;
    for (const auto& item : found) byID.emplace(item.id, &item);
    std::vector<LibraryItem> ordered;
    for (const auto& id : canonical)
        if (const auto match = byID.find(id); match != byID.end())
            ordered.push_back(*match->second);
    co_return ordered;
}

asio::awaitable<std::vector<LibraryItem>>
CaptureLibrary::itemsWithOriginalPath(std::string originalPath) {
    return query("SELECT " + ItemRow::selectColumns() +
                     " FROM item WHERE item.original_path = ?\nORDER BY item.created_at DESC, "
                     "item.seq DESC",
                 {std::move(originalPath)});
}

asio::awaitable<std::vector<LibraryItem>> CaptureLibrary::itemsPendingOCR(std::int64_t limit) {
    const auto bounded = std::max<std::int64_t>(limit, 1);
    return read([this, bounded](platform::SQLConnection& db) {
        auto cursor = db.query("SELECT " + ItemRow::selectColumns() +
                                   " FROM item WHERE item.ocr_state = 'pending'\nORDER BY "
                                   "item.created_at, item.seq LIMIT ?",
                               bounded);
        std::vector<LibraryItem> found;
        while (cursor.next()) found.push_back(ItemRow::item(cursor.row(), *this));
        return found;
    });
}

asio::awaitable<std::optional<std::vector<RecognizedText>>>
CaptureLibrary::ocrLines(std::string id) {
    const auto canonical = checkedID(id);
    auto lookup = [canonical](platform::SQLConnection& db) {
        return db.fetchOne<platform::SQLBlob>("SELECT o.lines_json FROM item_ocr o JOIN item ON "
                                              "item.seq = o.item_seq WHERE item.id = ?",
                                              canonical);
    };
    const auto bytes = co_await read(std::move(lookup));
    if (!bytes) co_return std::nullopt;
    const auto json = parseJSONTextIfValid(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    try {
        if (!json || !json->is_array()) throw std::runtime_error("not an array");
        std::vector<RecognizedText> lines;
        for (const auto& line : *json) lines.push_back(JSONReader(line).as<RecognizedText>());
        co_return lines;
    } catch (const std::exception&) {
    }
    throw VornError(VornError::Code::ioError,
                    StringCatalogue::text(strings::libraryOCRLinesUnreadable, {{"id", canonical}}));
}

asio::awaitable<std::vector<LibraryApp>> CaptureLibrary::apps() {
    return read([](platform::SQLConnection& db) {
        auto cursor = db.query(
            "SELECT bundle_id, max(app_name) AS app_name, count(*) AS n FROM item\nWHERE "
            "bundle_id IS NOT NULL OR app_name IS NOT NULL\nGROUP BY coalesce(lower(bundle_id), "
            "'name:' || lower(app_name))\nORDER BY n DESC, app_name COLLATE NOCASE");
        std::vector<LibraryApp> found;
        while (cursor.next())
            found.push_back({.bundleIdentifier = cursor.row().get<std::optional<std::string>>(0),
                             .name = cursor.row().get<std::optional<std::string>>(1),
                             .itemCount = countOrZero(cursor.row(), 2)});
        return found;
    });
}

asio::awaitable<std::vector<LibraryTagCount>> CaptureLibrary::tagCounts() {
    return read([](platform::SQLConnection& db) {
        auto cursor = db.query("SELECT tag, count(*) AS n FROM item_tag GROUP BY tag ORDER BY n "
                               "DESC, tag COLLATE NOCASE");
        std::vector<LibraryTagCount> found;
        while (cursor.next())
            found.push_back(
                {.tag = cursor.row().get<std::string>(0), .count = countOrZero(cursor.row(), 1)});
        return found;
    });
}

asio::awaitable<LibrarySectionCounts> CaptureLibrary::sectionCounts() {
    return read([](platform::SQLConnection& db) {
        auto cursor =
            db.query("SELECT count(*) AS n, coalesce(sum(item.favorite), 0) AS f,\n       "
                     "coalesce(sum(item.kind = 'recording'), 0) AS r,\n       coalesce(sum(" +
                     std::string(itemFromAgentCondition) + "), 0) AS a,\n       coalesce(sum(" +
                     std::string(itemHasArticleCondition) + "), 0) AS ar\nFROM item");
        if (!cursor.next()) return LibrarySectionCounts{};
        const auto& row = cursor.row();
        return LibrarySectionCounts{.all = countOrZero(row, 0),
                                    .favorites = countOrZero(row, 1),
                                    .recordings = countOrZero(row, 2),
                                    .fromAgents = countOrZero(row, 3),
                                    .articles = countOrZero(row, 4)};
    });
}

asio::awaitable<LibraryStatistics> CaptureLibrary::statistics() {
    return read([](platform::SQLConnection& db) {
        auto cursor = db.query(
            "SELECT count(*) AS n, coalesce(sum(favorite), 0) AS f, coalesce(sum(byte_size), 0) "
            "AS b,\n       coalesce(sum(ocr_state = 'pending'), 0) AS p FROM item");
        if (!cursor.next()) return LibraryStatistics{};
        const auto& row = cursor.row();
        return LibraryStatistics{.itemCount = countOrZero(row, 0),
                                 .favoriteCount = countOrZero(row, 1),
                                 .totalBytes = countOrZero(row, 2),
                                 .pendingOCRCount = countOrZero(row, 3)};
    });
}

} // namespace vorn
