#include "VornLibrary/CaptureLibrary.hpp"

#include "Platform/SQL/SQLConnection.hpp"
#include "VornCore/Files/AtomicFileWriter.hpp"
#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/Text/StringCatalogue.hpp"
#include "VornCore/Text/StringKeys.hpp"
#include "VornDocument/Document/DocumentMetadata.hpp"
#include "VornLibrary/ItemRow.hpp"

#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include <chrono>
#include <set>

namespace vorn {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view articlesFolder = "Articles";
constexpr std::size_t summaryChunk = 500;

std::string keyOf(const std::string& id) {
    return DocumentMetadata::normalizedUUID(id).value_or(id);
}

std::string pageName(const std::string& id) {
    std::string name = id;
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name + ".png";
}

VornError noItemWith(const std::string& id) {
    return VornError(VornError::Code::notFound,
                     StringCatalogue::text(strings::libraryNoItem, {{"id", id}}));
}

} // namespace

asio::awaitable<LibraryItem> CaptureLibrary::addArticle(LibraryImport import,
                                                        ArticleRecord article) {
    auto attach = [this, article = std::move(article)](std::string id) mutable {
        return setArticle(std::move(article), std::move(id));
    };
    co_return co_await addWithSideRow(std::move(import), std::move(attach));
}

asio::awaitable<void> CaptureLibrary::setArticle(ArticleRecord article, std::string id) {
    const auto key = keyOf(id);
    std::string draftJSON;
    try {
        draftJSON = article.draft.toJSON().dump();
    } catch (...) {
        throw VornError::internalError(StringCatalogue::text(strings::articleBlocksEncodeFailed));
    }
    auto body = [&](platform::SQLConnection& db) {
        const auto seq = db.fetchOne<std::int64_t>("SELECT seq FROM item WHERE id = ?", key);
        if (!seq) throw noItemWith(key);
        const platform::SQLBlob blocks(draftJSON.begin(), draftJSON.end());
        db.execute("INSERT OR REPLACE INTO article (item_seq, source_app, bundle_id, url, title, "
                   "byline, published, source_key, blocks_json, markdown, plain_text, word_count, "
                   "left_out_count, unsure_count, screens, reading_end, rules_version, revision, "
                   "saved_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   *seq, article.sourceApp, article.bundleID, article.url, article.title,
                   article.byline, article.draft.published, article.draft.source.key, blocks,
                   article.markdown, article.plainText, article.wordCount(), article.leftOutCount(),
                   article.unsureCount(), article.screens, rawValue(article.end),
                   article.draft.rulesVersion, article.revision, librarySeconds(article.savedAt));
    };
    co_await write(std::move(body));
    m_broadcaster.send(LibraryChange::updated({key}));
}

asio::awaitable<std::optional<ArticleRecord>> CaptureLibrary::article(std::string id) {
    auto body = [key = keyOf(id)](platform::SQLConnection& db) -> std::optional<ArticleRecord> {
        auto cursor = db.query(
            "SELECT a.blocks_json, a.source_app, a.bundle_id, a.url, a.title, a.byline, "
            "a.markdown, a.plain_text, a.screens, a.reading_end, a.revision, a.saved_at FROM "
            "article a JOIN item ON item.seq = a.item_seq WHERE item.id = ? LIMIT 1",
            key);
        if (!cursor.next()) return std::nullopt;
        const auto& row = cursor.row();
        std::optional<ArticleDraft> draft;
        try {
            const auto bytes = row.isNull(0) ? platform::SQLBlob{} : row.get<platform::SQLBlob>(0);
            const auto json = parseJSONTextIfValid(
                std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
            if (json) draft = decodeJSON<ArticleDraft>(*json);
        } catch (const std::exception&) {
            // Any reason the draft does not decode reads the same to the caller.
        }
        if (!draft) throw VornError::io(StringCatalogue::text(strings::articleBlocksUnreadable));
        return ArticleRecord{.draft = std::move(*draft),
                             .sourceApp = row.get<std::optional<std::string>>(1),
                             .bundleID = row.get<std::optional<std::string>>(2),
                             .url = row.get<std::optional<std::string>>(3),
                             .title = row.get<std::optional<std::string>>(4),
                             .byline = row.get<std::optional<std::string>>(5),
                             .markdown = row.get<std::string>(6),
                             .plainText = row.get<std::string>(7),
                             .screens = row.get<std::int64_t>(8),
                             .end = articleReadingEndFromRawValue(row.get<std::string>(9))
                                        .value_or(ArticleReadingEnd::endOfArticle),
                             .revision = row.get<std::int64_t>(10),
                             .savedAt = libraryDate(row.get<double>(11))};
    };
    co_return co_await read(std::move(body));
}

asio::awaitable<void> CaptureLibrary::setArticlePage(std::vector<std::uint8_t> png,
                                                     std::string id) {
    const auto key = keyOf(id);
    if (!co_await get(key)) throw noItemWith(key);
    const auto target = m_directory / articlesFolder / pageName(key);
    try {
        createPrivateFolders(target.parent_path());
        AtomicFileWriter::write(std::as_bytes(std::span(png)), target,
                                {.permissions = 0600,
                                 .overwrite = true,
                                 .createParentDirectories = true,
                                 .directoryPermissions = 0700,
                                 .sync = false});
    } catch (const std::exception& error) {
        const auto* vorn = dynamic_cast<const VornError*>(&error);
        throw VornError::io(StringCatalogue::text(
            strings::articlePageStoreFailed,
            {{"reason", vorn ? vorn->message() : std::string(error.what())}}));
    }
    // An item deleted while the file was written must not leave its page behind.
    if (!co_await get(key)) removeArticlePages({key});
}

void CaptureLibrary::removeArticlePages(const std::vector<std::string>& ids) const {
    for (const auto& id : ids) {
        std::error_code ignored;
        fs::remove(m_directory / articlesFolder / pageName(id), ignored);
    }
}

std::optional<std::filesystem::path> CaptureLibrary::articlePageURL(const std::string& id) const {
    auto path = m_directory / articlesFolder / pageName(id);
    std::error_code ignored;
    if (!fs::exists(path, ignored)) return std::nullopt;
    return path;
}

asio::awaitable<std::int64_t> CaptureLibrary::removeOrphanedArticlePages(double gracePeriod,
                                                                         Date now) {
    std::vector<std::string> names;
    {
        std::error_code error;
        for (fs::directory_iterator it(m_directory / articlesFolder, error), end;
             !error && it != end; it.increment(error)) {
            auto name = it->path().filename().string();
            if (name.size() > 4 && name.ends_with(".png")) names.push_back(std::move(name));
        }
    }
    if (names.empty()) co_return 0;
    auto body = [](platform::SQLConnection& db) {
        std::set<std::string> ids;
        auto cursor = db.query("SELECT id FROM item");
        while (cursor.next()) {
            auto id = cursor.row().get<std::string>(0);
            for (char& c : id) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            ids.insert(std::move(id));
        }
        return ids;
    };
    const auto ids = co_await read(std::move(body));
    const double nowSeconds = librarySeconds(now);
    std::int64_t removed = 0;
    for (const auto& name : names) {
        if (ids.contains(name.substr(0, name.size() - 4))) continue;
        const auto path = m_directory / articlesFolder / name;
        struct stat info {};
        // A file whose age cannot be read counts as old.
        const double modified =
            ::stat(path.c_str(), &info) == 0
                ? static_cast<double>(info.st_mtim.tv_sec) + info.st_mtim.tv_nsec / 1e9
                : -62'135'596'800.0;
        if (nowSeconds - modified <= gracePeriod) continue;
        std::error_code error;
        if (fs::remove(path, error) && !error) ++removed;
    }
    co_return removed;
}

asio::awaitable<std::vector<std::string>> CaptureLibrary::articleItemIDs() {
    return read([](platform::SQLConnection& db) {
        std::vector<std::string> ids;
        auto cursor = db.query("SELECT item.id FROM item JOIN article ON article.item_seq = "
                               "item.seq ORDER BY item.created_at DESC, item.seq DESC");
        while (cursor.next())
            if (auto id = DocumentMetadata::normalizedUUID(cursor.row().get<std::string>(0)))
                ids.push_back(std::move(*id));
        return ids;
    });
}

asio::awaitable<std::map<std::string, LibraryArticleSummary>>
CaptureLibrary::articleSummaries(std::vector<std::string> ids) {
    if (ids.empty()) co_return std::map<std::string, LibraryArticleSummary>{};
    std::vector<std::string> keys;
    keys.reserve(ids.size());
    for (const auto& id : ids) keys.push_back(keyOf(id));
    auto body = [&keys](platform::SQLConnection& db) {
        std::map<std::string, LibraryArticleSummary> summaries;
        for (std::size_t start = 0; start < keys.size(); start += summaryChunk) {
            const auto end = std::min(keys.size(), start + summaryChunk);
            std::vector<std::string> chunk(keys.begin() + static_cast<std::ptrdiff_t>(start),
                                           keys.begin() + static_cast<std::ptrdiff_t>(end));
            std::string placeholders;
            for (std::size_t i = 0; i < chunk.size(); ++i) placeholders += i == 0 ? "?" : ",?";
            auto cursor = db.prepare("SELECT item.id, a.source_app, a.title, a.word_count FROM "
                                     "article a JOIN item ON item.seq = a.item_seq WHERE item.id "
                                     "IN (" +
                                     placeholders + ")");
            cursor.statement().bindList(chunk);
            while (cursor.next()) {
                const auto& row = cursor.row();
                if (row.isNull(0)) continue;
                auto id = DocumentMetadata::normalizedUUID(row.get<std::string>(0));
                if (!id) continue;
                summaries[*id] = {row.get<std::optional<std::string>>(1),
                                  row.get<std::optional<std::string>>(2),
                                  row.get<std::optional<std::int64_t>>(3).value_or(0)};
            }
        }
        return summaries;
    };
    co_return co_await read(std::move(body));
}

} // namespace vorn

std::size_t std::hash<vorn::LibraryArticleSummary>::operator()(
    const vorn::LibraryArticleSummary& summary) const noexcept {
    std::size_t seed =
        summary.sourceApp ? vorn::hashValues(true, *summary.sourceApp) : vorn::hashValues(false);
    vorn::hashCombine(seed, summary.title ? vorn::hashValues(true, *summary.title)
                                          : vorn::hashValues(false));
    vorn::hashCombine(seed, std::hash<std::int64_t>{}(summary.wordCount));
    return seed;
}
