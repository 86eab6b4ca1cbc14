#include "VornLibrary/CaptureLibrary.hpp"

#include "Platform/SQL/SQLConnection.hpp"
#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"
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

VornError unreadableLayout() {
    return VornError::io(StringCatalogue::text(strings::combinedLayoutUnreadable));
}

} // namespace

asio::awaitable<LibraryItem> CaptureLibrary::addCombined(LibraryImport import,
                                                         CombinedLayoutRecord layout) {
    auto attach = [this, layout = std::move(layout)](std::string id) mutable {
        return setCombinedLayout(std::move(layout), std::move(id));
    };
    co_return co_await addWithSideRow(std::move(import), std::move(attach));
}

asio::awaitable<void> CaptureLibrary::setCombinedLayout(CombinedLayoutRecord record,
                                                        std::string id) {
    const auto key = keyOf(id);
    std::string sources;
    std::string layout;
    try {
        auto array = nlohmann::ordered_json::array();
        for (const auto& source : record.sources)
            array.push_back(source ? nlohmann::ordered_json(keyOf(*source))
                                   : nlohmann::ordered_json(nullptr));
        sources = array.dump();
        layout = record.layout.toJSON().dump();
    } catch (...) {
        throw VornError::internalError(StringCatalogue::text(strings::combinedLayoutEncodeFailed));
    }
    const double createdAt = librarySeconds(record.createdAt);
    auto body = [&](platform::SQLConnection& db) {
        const auto seq = db.fetchOne<std::int64_t>("SELECT seq FROM item WHERE id = ?", key);
        if (!seq)
            throw VornError(VornError::Code::notFound,
                            StringCatalogue::text(strings::libraryNoItem, {{"id", key}}));
        db.execute("INSERT OR REPLACE INTO combined_layouts (item_seq, sources_json, layout_json, "
                   "created_at) VALUES (?, ?, ?, ?)",
                   *seq, sources, layout, createdAt);
    };
    co_await write(std::move(body));
    m_broadcaster.send(LibraryChange::updated({key}));
}

asio::awaitable<std::optional<CombinedLayoutRecord>>
CaptureLibrary::combinedLayout(std::string id) {
    auto body =
        [key = keyOf(id)](platform::SQLConnection& db) -> std::optional<CombinedLayoutRecord> {
        auto cursor = db.query("SELECT c.sources_json, c.layout_json, c.created_at FROM "
                               "combined_layouts c JOIN item ON item.seq = c.item_seq WHERE "
                               "item.id = ?",
                               key);
        if (!cursor.next()) return std::nullopt;
        const auto& row = cursor.row();
        const auto sources = parseJSONTextIfValid(row.get<std::string>(0));
        const auto layout = parseJSONTextIfValid(row.get<std::string>(1));
        if (!sources || !sources->is_array() || !layout) throw unreadableLayout();
        CombinedLayoutRecord record;
        for (const auto& source : *sources) {
            if (source.is_null()) {
                record.sources.emplace_back();
            } else if (source.is_string()) {
                record.sources.push_back(
                    DocumentMetadata::normalizedUUID(source.get<std::string>()));
            } else {
                throw unreadableLayout();
            }
        }
        try {
            record.layout = decodeJSON<CombineLayout>(*layout);
        } catch (const std::exception&) {
            throw unreadableLayout();
        }
        record.createdAt = libraryDate(row.get<double>(2));
        return record;
    };
    co_return co_await read(std::move(body));
}

asio::awaitable<std::set<std::string>>
CaptureLibrary::combinedItemIDs(std::vector<std::string> ids) {
    if (ids.empty()) co_return std::set<std::string>{};
    std::vector<std::string> keys;
    keys.reserve(ids.size());
    for (const auto& id : ids) keys.push_back(keyOf(id));
    auto body = [&keys](platform::SQLConnection& db) {
        std::string placeholders;
        for (std::size_t i = 0; i < keys.size(); ++i) placeholders += i == 0 ? "?" : ",?";
        auto cursor = db.prepare("SELECT item.id FROM combined_layouts c JOIN item ON item.seq = "
                                 "c.item_seq WHERE item.id IN (" +
                                 placeholders + ")");
        cursor.statement().bindList(keys);
        std::set<std::string> found;
        while (cursor.next())
            if (auto id = DocumentMetadata::normalizedUUID(cursor.row().get<std::string>(0)))
                found.insert(std::move(*id));
        return found;
    };
    co_return co_await read(std::move(body));
}

} // namespace vorn

std::size_t std::hash<vorn::CombinedLayoutRecord>::operator()(
    const vorn::CombinedLayoutRecord& record) const noexcept {
    std::size_t seed = std::hash<vorn::CombineLayout>{}(record.layout);
    for (const auto& source : record.sources)
        vorn::hashCombine(seed, source ? std::hash<std::string>{}(*source) : 0x5eed);
    vorn::hashCombine(seed,
                      std::hash<vorn::Date::rep>{}(record.createdAt.time_since_epoch().count()));
    return seed;
}
