#include "VornLibrary/CaptureLibrary.hpp"

#include "Platform/SQL/SQLConnection.hpp"
#include "VornLibrary/FullTextQuery.hpp"
#include "VornLibrary/ItemRow.hpp"

#include <algorithm>
#include <cctype>
#include <set>

namespace vorn {

namespace {

using platform::SQLValue;
using Values = std::vector<SQLValue>;

constexpr std::int64_t maxPageSize = 1000;
constexpr std::string_view scoreColumns = ",\nbm25({T}, 1.0, 4.0, 2.0, 6.0, 4.0) AS score,\n"
                                          "snippet({T}, -1, char(2), char(3), '…', 24) AS snip,\n"
                                          "snippet({T}, 4, char(2), char(3), '…', 24) AS note_snip";

std::string asciiLower(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string asciiUpper(std::string text) {
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Spaces and tabs only: a line break in an identifier is kept and so matches nothing.
std::optional<std::string> trimmedName(const std::optional<std::string>& name) {
    if (!name) return std::nullopt;
    const auto first = name->find_first_not_of(" \t");
    if (first == std::string::npos) return std::nullopt;
    return name->substr(first, name->find_last_not_of(" \t") - first + 1);
}

std::string placeholders(std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += i == 0 ? "?" : ",?";
    return text;
}

std::string replacedTable(std::string_view text, const std::string& table) {
    std::string out(text);
    for (auto at = out.find("{T}"); at != std::string::npos; at = out.find("{T}", at))
        out.replace(at, 3, table);
    return out;
}

std::string fullTextTable(const LibraryQuery& query) {
    return query.searchesRedactedText ? "item_fts_redacted" : "item_fts";
}

std::int64_t clampedLimit(const LibraryQuery& query) {
    return std::clamp<std::int64_t>(query.limit, 1, maxPageSize);
}

std::int64_t clampedOffset(const LibraryQuery& query) {
    return std::max<std::int64_t>(query.offset, 0);
}

// Where the rows come from and the text condition, before the filters.
struct Source {
    std::string from = "item";
    std::vector<std::string> clauses{};
    Values values{};
    bool matches = false;
};

Source source(const std::string& table, const std::optional<std::string>& match,
              const std::optional<std::string>& exclusion) {
    Source source{};
    if (match) {
        // CROSS JOIN keeps the full-text table as the outer loop: with the item table outside,
        // SQLite would run the whole MATCH again for every row a filter index yields.
        source.from = table + " CROSS JOIN item ON item.seq = " + table + ".rowid";
        source.clauses.push_back(table + " MATCH ?");
        source.values.emplace_back(*match);
        source.matches = true;
    } else if (exclusion) {
        source.clauses.push_back("item.seq NOT IN (SELECT rowid FROM " + table + " WHERE " + table +
                                 " MATCH ?)");
        source.values.emplace_back(*exclusion);
    }
    return source;
}

std::string whereClause(const std::vector<std::string>& clauses) {
    if (clauses.empty()) return "";
    std::string text = "\nWHERE ";
    for (std::size_t i = 0; i < clauses.size(); ++i)
        text += (i == 0 ? "" : "\n  AND ") + clauses[i];
    return text;
}

// The ORDER BY text, and the collection id it binds after the filter values, if any.
std::string orderClause(const LibraryQuery& query, bool matches, const std::string& wordCount,
                        Values& orderValues) {
    constexpr std::string_view newest = "item.created_at DESC, item.seq DESC";
    std::string order;
    switch (query.sort) {
    case LibrarySort::relevance:
        order = matches ? "score, " + std::string(newest) : std::string(newest);
        if (!wordCount.empty()) order = "(" + wordCount + ") DESC, " + order;
        break;
    case LibrarySort::newest:
        order = newest;
        break;
    case LibrarySort::oldest:
        order = "item.created_at, item.seq";
        break;
    case LibrarySort::largest:
        order = "item.byte_size DESC, " + std::string(newest);
        break;
    case LibrarySort::collection:
        if (!query.collectionID) {
            order = newest;
            break;
        }
        order = "(SELECT ce.position FROM collection_entry ce WHERE ce.collection_id = ? AND "
                "ce.item_seq = item.seq), item.seq";
        orderValues.emplace_back(asciiUpper(*query.collectionID));
        break;
    }
    return "\nORDER BY " + order;
}

std::optional<LibrarySnippet> snippetIn(const platform::SQLRow& row, int column) {
    const auto text = row.get<std::optional<std::string>>(column);
    if (!text) return std::nullopt;
    return FullTextQuery::parseSnippet(*text);
}

// The text search's three extra columns, which follow the item's own.
void readScoreColumns(const platform::SQLRow& row, int first, LibrarySearchHit& hit) {
    hit.score = row.get<std::optional<double>>(first);
    hit.snippet = snippetIn(row, first + 1);
    hit.noteSnippet = snippetIn(row, first + 2);
    if (hit.noteSnippet && hit.noteSnippet->highlights.empty()) hit.noteSnippet.reset();
}

struct PageRequest {
    std::string columns{}; // after the item's own
    Values columnValues{}; // bound before the text condition
    Source source{};
    std::string wordCount{}; // any-word relevance: the sum of the word columns
    const std::vector<std::string>* words = nullptr; // any-word: one column each, after the score
};

// Runs the page statement and, when the page may not hold every match, the count, in the
// caller's read.
std::pair<std::vector<LibrarySearchHit>, std::int64_t> runPage(platform::SQLConnection& db,
                                                               const LibraryQuery& query,
                                                               const PageRequest& request,
                                                               const CaptureLibrary& library) {
    auto clauses = request.source.clauses;
    Values filterValues;
    CaptureLibrary::appendFilters(query, clauses, filterValues);
    Values orderValues;
    const auto order = orderClause(query, request.source.matches, request.wordCount, orderValues);
    const auto limit = clampedLimit(query);
    const auto statement = "SELECT " + ItemRow::selectColumns() + request.columns + "\nFROM " +
                           request.source.from + whereClause(clauses) + order +
                           "\nLIMIT ? OFFSET ?";
    Values values = request.columnValues;
    values.insert(values.end(), request.source.values.begin(), request.source.values.end());
    values.insert(values.end(), filterValues.begin(), filterValues.end());
    values.insert(values.end(), orderValues.begin(), orderValues.end());
    values.emplace_back(limit);
    values.emplace_back(clampedOffset(query));

    auto cursor = db.prepare(statement);
    cursor.statement().bindList(values);
    std::vector<LibrarySearchHit> hits;
    while (cursor.next()) {
        const auto& row = cursor.row();
        LibrarySearchHit hit{.item = ItemRow::item(row, library)};
        if (request.source.matches) {
            const int wordCount = request.words ? int(request.words->size()) : 0;
            const int first = row.columnCount() - 3 - wordCount;
            readScoreColumns(row, first, hit);
            if (request.words) {
                hit.matchedWords.emplace();
                for (int i = 0; i < wordCount; ++i)
                    if (row.get<std::optional<bool>>(first + 3 + i).value_or(false))
                        hit.matchedWords->push_back((*request.words)[std::size_t(i)]);
            }
        }
        hits.push_back(std::move(hit));
    }

    if (query.offset < 1 && std::int64_t(hits.size()) < limit)
        return {std::move(hits), std::int64_t(hits.size())};
    Values countValues = request.source.values;
    countValues.insert(countValues.end(), filterValues.begin(), filterValues.end());
    auto counter = db.prepare("SELECT count(*) FROM " + request.source.from + whereClause(clauses));
    counter.statement().bindList(countValues);
    const auto total = counter.next() ? counter.row().get<std::optional<std::int64_t>>(0)
                                      : std::optional<std::int64_t>();
    return {std::move(hits), total.value_or(std::int64_t(hits.size()))};
}

} // namespace

void CaptureLibrary::appendFilters(const LibraryQuery& query, std::vector<std::string>& clauses,
                                   std::vector<SQLValue>& arguments) {
    if (!query.kinds.empty()) {
        std::set<std::string> kinds;
        for (const auto kind : query.kinds) kinds.emplace(rawValue(kind));
        clauses.push_back("item.kind IN (" + placeholders(kinds.size()) + ")");
        arguments.insert(arguments.end(), kinds.begin(), kinds.end());
    }
    if (const auto bundle = trimmedName(query.bundleIdentifier)) {
        clauses.emplace_back("item.bundle_id = ? COLLATE NOCASE");
        arguments.emplace_back(*bundle);
    }
    if (const auto app = trimmedName(query.appName)) {
        clauses.emplace_back("item.app_name = ? COLLATE NOCASE");
        arguments.emplace_back(*app);
    }
    if (query.since) {
        clauses.emplace_back("item.created_at >= ?");
        arguments.emplace_back(librarySeconds(*query.since));
    }
    if (query.until) {
        clauses.emplace_back("item.created_at <= ?");
        arguments.emplace_back(librarySeconds(*query.until));
    }
    for (const auto& tag : LibraryItem::normalizedTags(query.tags)) {
        clauses.emplace_back(
            "EXISTS (SELECT 1 FROM item_tag t WHERE t.item_seq = item.seq AND t.tag = ?)");
        arguments.emplace_back(tag);
    }
    if (query.favoritesOnly) clauses.emplace_back("item.favorite = 1");
    if (query.collectionID) {
        clauses.emplace_back("EXISTS (SELECT 1 FROM collection_entry ce WHERE ce.item_seq = "
                             "item.seq AND ce.collection_id = ?)");
        arguments.emplace_back(asciiUpper(*query.collectionID));
    }
    if (!query.origins.empty()) {
        std::set<std::string> origins;
        for (const auto origin : query.origins) origins.emplace(rawValue(origin));
        clauses.push_back("item.origin IN (" + placeholders(origins.size()) + ")");
        arguments.insert(arguments.end(), origins.begin(), origins.end());
    }
    if (query.createdBy) {
        clauses.emplace_back(
            "item.created_by IN (SELECT a.id FROM actor a WHERE a.kind = ? AND a.key = ?)");
        if (const auto& agent = query.createdBy->agent) {
            arguments.emplace_back(std::string("agent"));
            arguments.emplace_back(agent->key);
        } else {
            arguments.emplace_back(std::string("user"));
            arguments.emplace_back(std::string("user"));
        }
    }
    if (query.fromAgents) clauses.emplace_back(itemFromAgentCondition);
    if (query.articlesOnly) clauses.emplace_back(itemHasArticleCondition);
    std::set<std::string> excluded;
    for (const auto& bundle : query.excludedBundleIdentifiers)
        if (!bundle.empty()) excluded.insert(asciiLower(bundle));
    if (!excluded.empty()) {
        clauses.push_back("(item.bundle_id IS NULL OR lower(item.bundle_id) NOT IN (" +
                          placeholders(excluded.size()) + "))");
        arguments.insert(arguments.end(), excluded.begin(), excluded.end());
    }
}

asio::awaitable<LibrarySearchPage> CaptureLibrary::search(LibraryQuery query) {
    switch (query.matching) {
    case LibraryTextMatching::allWords:
        co_return co_await searchAllWords(std::move(query));
    case LibraryTextMatching::anyWord:
        co_return co_await searchAnyWord(std::move(query));
    case LibraryTextMatching::automatic:
        break;
    }
    auto page = co_await searchAllWords(query);
    // The total, not the hits: a page past the last match still has matches.
    if (page.totalCount != 0) co_return page;
    if (FullTextQuery::anyWordExpressions(query.text).words.size() < 2) co_return page;
    co_return co_await searchAnyWord(std::move(query));
}

asio::awaitable<LibrarySearchPage> CaptureLibrary::searchAllWords(LibraryQuery query) {
    return read([this, query = std::move(query)](platform::SQLConnection& db) {
        const auto table = fullTextTable(query);
        const auto [match, exclusion] = FullTextQuery::expressions(query.text);
        PageRequest request{.source = source(table, match, exclusion)};
        if (match) request.columns = replacedTable(scoreColumns, table);
        auto [hits, total] = runPage(db, query, request, *this);
        LibrarySearchPage page{.hits = std::move(hits), .totalCount = total};
        if (match) page.matching = LibraryTextMatching::allWords;
        return page;
    });
}

asio::awaitable<LibrarySearchPage> CaptureLibrary::searchAnyWord(LibraryQuery query) {
    auto anyWord = FullTextQuery::anyWordExpressions(query.text);
    if (!anyWord.match) {
        query.matching = LibraryTextMatching::allWords;
        co_return co_await searchAllWords(std::move(query));
    }
    auto body = [this, query = std::move(query),
                 anyWord = std::move(anyWord)](platform::SQLConnection& db) {
        const auto table = fullTextTable(query);
        PageRequest request{.source = source(table, anyWord.match, std::nullopt),
                            .words = &anyWord.words};
        request.columns = replacedTable(scoreColumns, table);
        for (std::size_t i = 0; i < anyWord.terms.size(); ++i) {
            const auto name = "m" + std::to_string(i);
            request.columns += ",\n(item.seq IN (SELECT rowid FROM " + table + " WHERE " + table +
                               " MATCH ?)) AS " + name;
            request.columnValues.emplace_back(anyWord.terms[i]);
            request.wordCount += (i == 0 ? "" : " + ") + name;
        }
        auto [hits, total] = runPage(db, query, request, *this);
        return LibrarySearchPage{.hits = std::move(hits),
                                 .totalCount = total,
                                 .matching = LibraryTextMatching::anyWord,
                                 .searchedWords = anyWord.words,
                                 .ignoredWords = anyWord.ignored};
    };
    co_return co_await read(std::move(body));
}

asio::awaitable<std::vector<LibraryMatchKey>> CaptureLibrary::matchKeys(LibraryQuery query) {
    return read([query = std::move(query)](platform::SQLConnection& db) {
        auto [match, exclusion] = FullTextQuery::expressions(query.text);
        if (query.matching != LibraryTextMatching::allWords)
            match = FullTextQuery::anyWordExpressions(query.text).match;
        if (match) exclusion.reset();
        const auto found = source(fullTextTable(query), match, exclusion);
        auto clauses = found.clauses;
        auto values = found.values;
        appendFilters(query, clauses, values);
        auto cursor = db.prepare("SELECT item.id, item.created_at, item.app_name, item.bundle_id "
                                 "FROM " +
                                 found.from + whereClause(clauses) +
                                 "\nORDER BY item.created_at DESC, item.seq DESC");
        cursor.statement().bindList(values);
        std::vector<LibraryMatchKey> keys;
        while (cursor.next()) {
            const auto& row = cursor.row();
            std::string id;
            try {
                id = checkedID(row.get<std::string>(0));
            } catch (const VornError&) {
                continue; // a row no item can be made of is no match to report
            }
            keys.push_back({.id = std::move(id),
                            .createdAt = libraryDate(row.get<double>(1)),
                            .appName = row.get<std::optional<std::string>>(2),
                            .bundleIdentifier = row.get<std::optional<std::string>>(3)});
        }
        return keys;
    });
}

} // namespace vorn
