#include "VornLibrary/LibraryShare.hpp"

#include "Platform/SQL/SQLStatement.hpp"
#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/JSON/RawValues.hpp"
#include "VornCore/Text/StringCatalogue.hpp"
#include "VornCore/Text/StringKeys.hpp"
#include "VornCore/VornError.hpp"
#include "VornDocument/Document/DocumentMetadata.hpp"
#include "VornLibrary/ItemRow.hpp"

#include <nlohmann/json.hpp>

#include <array>
#include <map>

namespace vorn {

namespace {

constexpr std::array<std::pair<LibraryShare::Kind, std::string_view>, 3> kindRawValues{{
    {LibraryShare::Kind::image, "image"},
    {LibraryShare::Kind::video, "video"},
    {LibraryShare::Kind::animation, "animation"},
}};

[[noreturn]] void unreadable() {
    throw VornError::io(StringCatalogue::text(strings::shareUnreadable));
}

std::string uuidOrFail(const std::string& text) {
    auto uuid = DocumentMetadata::normalizedUUID(text);
    if (!uuid) unreadable();
    return *uuid;
}

// An absolute URL: a scheme, a colon, and no white space or control characters anywhere.
std::string urlOrFail(const std::string& text) {
    const auto colon = text.find(':');
    if (colon == std::string::npos || colon == 0) unreadable();
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = text[i];
        const bool schemeCharacter =
            std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '+' || c == '-' || c == '.';
        if (!schemeCharacter || (i == 0 && std::isalpha(static_cast<unsigned char>(c)) == 0))
            unreadable();
    }
    for (const char c : text)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) unreadable();
    return text;
}

} // namespace

std::string_view rawValue(LibraryShare::Kind kind) { return rawValueIn(kindRawValues, kind); }

bool LibraryShare::isLive(Date time) const {
    return !revokedAt && (!expiresAt || *expiresAt > time);
}

LibraryShare LibraryShare::fromRow(const platform::SQLRow& row) {
    std::map<std::string, int> columns;
    for (int i = 0; i < row.columnCount(); ++i) columns[row.columnName(i)] = i;
    const auto column = [&columns](const char* name) {
        const auto found = columns.find(name);
        if (found == columns.end()) unreadable();
        return found->second;
    };
    const auto keysText = row.get<std::string>(column("keys_json"));
    LibraryShare share;
    share.id = uuidOrFail(row.get<std::string>(column("id")));
    share.destinationID = uuidOrFail(row.get<std::string>(column("destination_id")));
    share.url = urlOrFail(row.get<std::string>(column("url")));
    share.fileURL = urlOrFail(row.get<std::string>(column("file_url")));
    const auto keys = parseJSONTextIfValid(keysText);
    if (!keys || !keys->is_array()) unreadable();
    for (const auto& key : *keys) {
        if (!key.is_string()) unreadable();
        share.keys.push_back(key.get<std::string>());
    }
    const auto kind = caseFromRawValue(kindRawValues, row.get<std::string>(column("kind")));
    if (!kind) unreadable();
    share.kind = *kind;
    if (const auto item = row.get<std::optional<std::string>>(column("item_id")))
        share.itemID = DocumentMetadata::normalizedUUID(*item);
    if (const auto expires = row.get<std::optional<double>>(column("expires_at")))
        share.expiresAt = libraryDate(*expires);
    if (const auto revoked = row.get<std::optional<double>>(column("revoked_at")))
        share.revokedAt = libraryDate(*revoked);
    share.destinationName = row.get<std::string>(column("destination_name"));
    share.bytes = row.get<std::int64_t>(column("bytes"));
    share.encrypted = row.get<bool>(column("encrypted"));
    share.requestedBy = row.get<std::optional<std::string>>(column("requested_by"));
    share.createdAt = libraryDate(row.get<double>(column("created_at")));
    return share;
}

} // namespace vorn

std::size_t std::hash<vorn::LibraryShare>::operator()(const vorn::LibraryShare& s) const noexcept {
    const auto date = [](const std::optional<vorn::Date>& d) {
        return d ? std::hash<vorn::Date::rep>{}(d->time_since_epoch().count()) : 0x5eed;
    };
    std::size_t seed = vorn::hashValues(s.id, s.destinationID, s.destinationName, s.url, s.fileURL,
                                        s.bytes, s.encrypted);
    vorn::hashCombine(seed, s.itemID ? std::hash<std::string>{}(*s.itemID) : 1);
    for (const auto& key : s.keys) vorn::hashCombine(seed, std::hash<std::string>{}(key));
    vorn::hashCombine(seed, static_cast<std::size_t>(s.kind));
    vorn::hashCombine(seed, date(s.expiresAt));
    vorn::hashCombine(seed, s.requestedBy ? std::hash<std::string>{}(*s.requestedBy) : 2);
    vorn::hashCombine(seed, date(s.createdAt));
    vorn::hashCombine(seed, date(s.revokedAt));
    return seed;
}
