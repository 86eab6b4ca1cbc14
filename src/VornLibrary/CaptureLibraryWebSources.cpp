#include "VornLibrary/CaptureLibrary.hpp"

#include "Platform/SQL/SQLConnection.hpp"
#include "VornCore/Hashing.hpp"
#include "VornDocument/Document/DocumentMetadata.hpp"
#include "VornLibrary/ItemRow.hpp"

#include <cctype>

namespace vorn {

asio::awaitable<std::optional<LibraryWebSource>> CaptureLibrary::webSource(std::string id) {
    const auto key = DocumentMetadata::normalizedUUID(id).value_or(id);
    return read([key](platform::SQLConnection& db) -> std::optional<LibraryWebSource> {
        auto cursor = db.query("SELECT w.url, w.final_url, w.host, w.title, w.device, "
                               "w.color_scheme, w.captured_at FROM web_source w JOIN item i ON "
                               "i.seq = w.item_seq WHERE i.id = ?",
                               key);
        if (!cursor.next()) return std::nullopt;
        const auto& row = cursor.row();
        return LibraryWebSource{.url = row.get<std::string>(0),
                                .finalURL = row.get<std::optional<std::string>>(1),
                                .host = row.get<std::optional<std::string>>(2),
                                .title = row.get<std::optional<std::string>>(3),
                                .device = row.get<std::optional<std::string>>(4),
                                .colorScheme = row.get<std::optional<std::string>>(5),
                                .capturedAt = libraryDate(row.get<double>(6))};
    });
}

asio::awaitable<std::vector<std::string>> CaptureLibrary::webCaptureIDs(std::string host) {
    for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (host.starts_with("www.")) host.erase(0, 4);
    // Host names know no letter case, and a stored host keeps the case its address had.
    return read([host](platform::SQLConnection& db) {
        std::vector<std::string> ids;
        auto cursor = db.query("SELECT i.id FROM web_source w JOIN item i ON i.seq = w.item_seq "
                               "WHERE w.host = ? COLLATE NOCASE ORDER BY w.captured_at DESC",
                               host);
        while (cursor.next())
            if (auto id = DocumentMetadata::normalizedUUID(cursor.row().get<std::string>(0)))
                ids.push_back(std::move(*id));
        return ids;
    });
}

} // namespace vorn

std::size_t
std::hash<vorn::LibraryWebSource>::operator()(const vorn::LibraryWebSource& source) const noexcept {
    std::size_t seed = std::hash<std::string>{}(source.url);
    for (const auto* field :
         {&source.finalURL, &source.host, &source.title, &source.device, &source.colorScheme})
        vorn::hashCombine(seed, *field ? vorn::hashValues(true, **field) : vorn::hashValues(false));
    vorn::hashCombine(seed,
                      std::hash<vorn::Date::rep>{}(source.capturedAt.time_since_epoch().count()));
    return seed;
}
