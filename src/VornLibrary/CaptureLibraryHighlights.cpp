#include "VornLibrary/CaptureLibrary.hpp"

#include "VornLibrary/FullTextQuery.hpp"

#include "Platform/SQL/SQLConnection.hpp"
#include "VornCore/Text/GraphemeClusters.hpp"
#include "VornCore/Text/StringCatalogue.hpp"
#include "VornCore/Text/StringKeys.hpp"
#include "VornDocument/Document/DocumentMetadata.hpp"
#include "VornLibrary/ItemRow.hpp"
#include "VornLibrary/LibraryTextRedactor.hpp"

#include <algorithm>

namespace vorn {

namespace {

const std::string highlightColumns =
    "h.id, h.created_at, h.text, h.redacted_text, h.note, h.source_key, h.url, h.title, h.site, "
    "h.app, h.bundle_id, h.page, h.prefix, h.suffix, (SELECT i.id FROM item i WHERE i.seq = "
    "h.article_item_seq) AS article_id, h.block_id, h.start, h.\"end\", h.via, h.origin, "
    "h.written_path, h.written_offset, h.written_length, h.written_mtime";

std::string keyOf(const std::string& id) {
    return DocumentMetadata::normalizedUUID(id).value_or(id);
}

LibraryHighlight highlightFrom(const platform::SQLRow& row, bool redacted) {
    auto id = DocumentMetadata::normalizedUUID(row.get<std::string>(0));
    if (!id) throw VornError::io(StringCatalogue::text(strings::highlightUnreadable));
    const auto article = row.get<std::optional<std::string>>(14);
    const auto path = row.get<std::optional<std::string>>(20);
    const auto offset = row.get<std::optional<std::int64_t>>(21);
    const auto length = row.get<std::optional<std::int64_t>>(22);
    const auto modified = row.get<std::optional<double>>(23);
    std::optional<LibraryHighlight::FileWrite> written;
    if (path && offset && length && modified) written = {*path, *offset, *length, *modified};
    return {.id = std::move(*id),
            .createdAt = libraryDate(row.get<double>(1)),
            .text = row.get<std::string>(redacted ? 3 : 2),
            .note = row.get<std::optional<std::string>>(4),
            .sourceKey = row.get<std::string>(5),
            .url = row.get<std::optional<std::string>>(6),
            .title = row.get<std::string>(7),
            .site = row.get<std::optional<std::string>>(8),
            .app = row.get<std::optional<std::string>>(9),
            .bundleID = row.get<std::optional<std::string>>(10),
            .page = row.get<std::optional<std::string>>(11),
            .prefix = row.get<std::optional<std::string>>(12),
            .suffix = row.get<std::optional<std::string>>(13),
            .articleItemID = article ? DocumentMetadata::normalizedUUID(*article) : std::nullopt,
            .blockID = row.get<std::optional<std::int64_t>>(15),
            .start = row.get<std::optional<std::int64_t>>(16),
            .end = row.get<std::optional<std::int64_t>>(17),
            .via = row.get<std::string>(18),
            .origin = row.get<std::string>(19),
            .written = std::move(written)};
}

std::vector<LibraryHighlight> highlightList(platform::SQLConnection& db, const std::string& where,
                                            const std::string& value) {
    std::vector<LibraryHighlight> found;
    auto cursor = db.query("SELECT " + highlightColumns + " FROM highlight h WHERE " + where +
                               " ORDER BY h.created_at, h.seq",
                           value);
    while (cursor.next()) found.push_back(highlightFrom(cursor.row(), false));
    return found;
}

} // namespace

asio::awaitable<LibraryHighlight> CaptureLibrary::addHighlight(LibraryHighlight highlight) {
    const auto id = DocumentMetadata::normalizedUUID(highlight.id);
    if (!id)
        throw VornError::invalidArgument(
            StringCatalogue::text(strings::highlightInvalidID, {{"id", highlight.id}}));
    highlight.id = *id;
    const auto boundaries = graphemeBoundaries(highlight.text);
    if (boundaries.size() > LibraryHighlight::maxTextLength + 1)
        highlight.text.resize(boundaries[LibraryHighlight::maxTextLength]);
    const auto clusters = graphemeClusters(highlight.text);
    if (std::all_of(clusters.begin(), clusters.end(), isWhitespaceCharacter))
        throw VornError::invalidArgument(StringCatalogue::text(strings::highlightNeedsText));
    highlight.note = LibraryHighlight::normalizedNote(highlight.note);
    if (highlight.articleItemID) highlight.articleItemID = keyOf(*highlight.articleItemID);
    const auto masked = LibraryTextRedactor::mask(highlight.text);
    auto body = [&highlight, &masked](platform::SQLConnection& db) {
        std::optional<std::int64_t> articleSeq;
        if (highlight.articleItemID) {
            articleSeq = db.fetchOne<std::int64_t>("SELECT seq FROM item WHERE id = ?",
                                                   *highlight.articleItemID);
            if (!articleSeq)
                throw VornError(VornError::Code::notFound,
                                StringCatalogue::text(strings::highlightNoLibraryItem,
                                                      {{"id", *highlight.articleItemID}}));
        }
        if (db.fetchOne<std::int64_t>("SELECT 1 FROM highlight WHERE id = ?", highlight.id))
            throw VornError::invalidArgument(
                StringCatalogue::text(strings::highlightExists, {{"id", highlight.id}}));
        const auto& w = highlight.written;
        db.execute(
            "INSERT INTO highlight (id, created_at, text, redacted_text, note, source_key, url, "
            "title, site, app, bundle_id, page, prefix, suffix, article_item_seq, block_id, "
            "start, \"end\", via, origin, written_path, written_offset, written_length, "
            "written_mtime) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "?, ?, ?, ?)",
            highlight.id, librarySeconds(highlight.createdAt), highlight.text, masked,
            highlight.note, highlight.sourceKey, highlight.url, highlight.title, highlight.site,
            highlight.app, highlight.bundleID, highlight.page, highlight.prefix, highlight.suffix,
            articleSeq, highlight.blockID, highlight.start, highlight.end, highlight.via,
            highlight.origin, w ? std::optional(w->path) : std::nullopt,
            w ? std::optional(w->offset) : std::nullopt,
            w ? std::optional(w->length) : std::nullopt,
            w ? std::optional(w->modified) : std::nullopt);
    };
    co_await write(std::move(body));
    if (highlight.articleItemID)
        m_broadcaster.send(LibraryChange::updated({*highlight.articleItemID}));
    co_return highlight;
}

asio::awaitable<std::optional<LibraryHighlight>> CaptureLibrary::highlight(std::string id) {
    return read([key = keyOf(id)](platform::SQLConnection& db) -> std::optional<LibraryHighlight> {
        auto found = highlightList(db, "h.id = ?", key);
        if (found.empty()) return std::nullopt;
        return std::move(found.front());
    });
}

asio::awaitable<std::vector<LibraryHighlight>>
CaptureLibrary::highlightsOfSource(std::string sourceKey) {
    return read([sourceKey = std::move(sourceKey)](platform::SQLConnection& db) {
        return highlightList(db, "h.source_key = ?", sourceKey);
    });
}

asio::awaitable<std::vector<LibraryHighlight>>
CaptureLibrary::highlightsOfArticle(std::string articleID) {
    return read([key = keyOf(articleID)](platform::SQLConnection& db) {
        return highlightList(db, "h.article_item_seq = (SELECT seq FROM item WHERE id = ?)", key);
    });
}

asio::awaitable<LibraryHighlightPage> CaptureLibrary::highlights(LibraryHighlightQuery query) {
    // Every value has a numbered placeholder, bound whether its condition is used or not, so
    // one fixed binding serves each shape of statement.
    std::string where;
    const auto require = [&where](const std::string& condition) {
        where += (where.empty() ? " WHERE " : " AND ") + condition;
    };
    if (query.sourceKey) require("h.source_key = ?1");
    if (query.url) require("h.url = ?2");
    if (query.articleItemID) {
        query.articleItemID = keyOf(*query.articleItemID);
        require("h.article_item_seq = (SELECT seq FROM item WHERE id = ?3)");
    }
    if (query.since) require("h.created_at >= ?4");
    if (query.until) require("h.created_at <= ?5");
    const auto match = FullTextQuery::expressions(query.text).match;
    if (match) {
        const std::string table =
            query.searchesRedactedText ? "highlight_fts_redacted" : "highlight_fts";
        require("h.seq IN (SELECT rowid FROM " + table + " WHERE " + table + " MATCH ?6)");
    }
    const auto limit = std::clamp<std::int64_t>(query.limit, 1, LibraryHighlightQuery::maxLimit);
    const auto offset = std::max<std::int64_t>(query.offset, 0);
    const auto since = query.since ? std::optional(librarySeconds(*query.since)) : std::nullopt;
    const auto until = query.until ? std::optional(librarySeconds(*query.until)) : std::nullopt;
    auto body = [&](platform::SQLConnection& db) {
        const auto bind = [&](platform::SQLCursor& cursor) {
            cursor.statement().bind(query.sourceKey, query.url, query.articleItemID, since, until,
                                    match, limit, offset);
        };
        LibraryHighlightPage page;
        {
            auto cursor = db.prepare("SELECT count(*), ?7, ?8 FROM highlight h" + where);
            bind(cursor);
            if (cursor.next()) page.total = cursor.row().get<std::int64_t>(0);
        }
        auto cursor = db.prepare("SELECT " + highlightColumns + " FROM highlight h" + where +
                                 " ORDER BY h.created_at DESC, h.seq DESC LIMIT ?7 OFFSET ?8");
        bind(cursor);
        while (cursor.next())
            page.highlights.push_back(highlightFrom(cursor.row(), query.searchesRedactedText));
        return page;
    };
    co_return co_await read(std::move(body));
}

asio::awaitable<std::int64_t> CaptureLibrary::highlightCount() {
    return read([](platform::SQLConnection& db) {
        return db.fetchOne<std::int64_t>("SELECT count(*) FROM highlight").value_or(0);
    });
}

asio::awaitable<bool> CaptureLibrary::deleteHighlight(std::string id) {
    struct Deleted {
        bool found = false;
        std::optional<std::string> article;
    };
    auto body = [key = keyOf(id)](platform::SQLConnection& db) {
        Deleted deleted;
        {
            auto cursor = db.query("SELECT (SELECT i.id FROM item i WHERE i.seq = "
                                   "h.article_item_seq) FROM highlight h WHERE h.id = ?",
                                   key);
            if (!cursor.next()) return deleted;
            deleted.found = true;
            if (const auto article = cursor.row().get<std::optional<std::string>>(0))
                deleted.article = DocumentMetadata::normalizedUUID(*article);
        }
        db.execute("DELETE FROM highlight WHERE id = ?", key);
        return deleted;
    };
    const auto deleted = co_await write(std::move(body));
    if (deleted.article) m_broadcaster.send(LibraryChange::updated({*deleted.article}));
    co_return deleted.found;
}

asio::awaitable<void> CaptureLibrary::setHighlightNote(std::optional<std::string> note,
                                                       std::string id) {
    const auto normalized = LibraryHighlight::normalizedNote(note);
    auto body = [key = keyOf(id), normalized](platform::SQLConnection& db) {
        db.execute("UPDATE highlight SET note = ? WHERE id = ?", normalized, key);
        if (db.changes() == 0)
            throw VornError(VornError::Code::notFound,
                            StringCatalogue::text(strings::highlightNotFound, {{"id", key}}));
    };
    co_await write(std::move(body));
}

asio::awaitable<void>
CaptureLibrary::setHighlightWrite(std::optional<LibraryHighlight::FileWrite> written,
                                  std::string id) {
    auto body = [key = keyOf(id), w = std::move(written)](platform::SQLConnection& db) {
        db.execute("UPDATE highlight SET written_path = ?, written_offset = ?, written_length = "
                   "?, written_mtime = ? WHERE id = ?",
                   w ? std::optional(w->path) : std::nullopt,
                   w ? std::optional(w->offset) : std::nullopt,
                   w ? std::optional(w->length) : std::nullopt,
                   w ? std::optional(w->modified) : std::nullopt, key);
    };
    co_await write(std::move(body));
}

asio::awaitable<void> CaptureLibrary::setHighlightAnchor(std::string id,
                                                         std::optional<std::int64_t> blockID,
                                                         std::optional<std::int64_t> start,
                                                         std::optional<std::int64_t> end) {
    auto body = [key = keyOf(id), blockID, start, end](platform::SQLConnection& db) {
        db.execute("UPDATE highlight SET block_id = ?, start = ?, \"end\" = ? WHERE id = ?",
                   blockID, start, end, key);
    };
    co_await write(std::move(body));
}

asio::awaitable<void> CaptureLibrary::linkHighlights(std::string sourceKey, std::string articleID) {
    const auto key = keyOf(articleID);
    auto body = [&sourceKey, &key](platform::SQLConnection& db) {
        const auto seq = db.fetchOne<std::int64_t>("SELECT seq FROM item WHERE id = ?", key);
        if (!seq) return;
        db.execute("UPDATE highlight SET article_item_seq = ? WHERE source_key = ? AND "
                   "article_item_seq IS NULL",
                   *seq, sourceKey);
    };
    co_await write(std::move(body));
    m_broadcaster.send(LibraryChange::updated({key}));
}

asio::awaitable<std::optional<LibraryHighlightNote>>
CaptureLibrary::highlightNote(std::string sourceKey) {
    return read([sourceKey = std::move(sourceKey)](
                    platform::SQLConnection& db) -> std::optional<LibraryHighlightNote> {
        auto cursor = db.query("SELECT source_key, path, bookmark, created_at FROM highlight_note "
                               "WHERE source_key = ?",
                               sourceKey);
        if (!cursor.next()) return std::nullopt;
        const auto& row = cursor.row();
        std::optional<std::vector<std::uint8_t>> bookmark;
        if (!row.isNull(2)) {
            const auto blob = row.get<platform::SQLBlob>(2);
            bookmark = std::vector<std::uint8_t>(blob.begin(), blob.end());
        }
        return LibraryHighlightNote{.sourceKey = row.get<std::string>(0),
                                    .path = row.get<std::string>(1),
                                    .bookmark = std::move(bookmark),
                                    .createdAt = libraryDate(row.get<double>(3))};
    });
}

asio::awaitable<void> CaptureLibrary::setHighlightNote(LibraryHighlightNote record) {
    auto body = [record = std::move(record)](platform::SQLConnection& db) {
        db.execute("INSERT INTO highlight_note (source_key, path, bookmark, created_at) VALUES "
                   "(?, ?, ?, ?) ON CONFLICT (source_key) DO UPDATE SET path = excluded.path, "
                   "bookmark = excluded.bookmark",
                   record.sourceKey, record.path, record.bookmark,
                   librarySeconds(record.createdAt));
    };
    co_await write(std::move(body));
}

} // namespace vorn
