#include "VornLibrary/LibraryActor.hpp"

#include "Platform/SQL/SQLConnection.hpp"
#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONDecodingError.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/VornError.hpp"

#include <nlohmann/json.hpp>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <chrono>

namespace vorn {

namespace {

constexpr std::string_view unitSeparator = "\x1f";

bool isSpaceAt(std::string_view text, std::int32_t offset, std::int32_t& next) {
    UChar32 scalar = 0;
    next = offset;
    U8_NEXT(reinterpret_cast<const std::uint8_t*>(text.data()), next,
            static_cast<std::int32_t>(text.size()), scalar);
    return scalar >= 0 && u_isUWhiteSpace(scalar);
}

// White space and line breaks (the Unicode White_Space property) off both ends.
std::string_view trimmedSpace(std::string_view text) {
    std::int32_t start = 0;
    const auto size = static_cast<std::int32_t>(text.size());
    std::int32_t next = 0;
    while (start < size && isSpaceAt(text, start, next)) start = next;
    std::int32_t end = start;
    std::int32_t contentEnd = start;
    while (end < size) {
        const bool space = isSpaceAt(text, end, next);
        end = next;
        if (!space) contentEnd = end;
    }
    return text.substr(static_cast<std::size_t>(start),
                       static_cast<std::size_t>(contentEnd - start));
}

double secondsSince1970() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

std::string LibraryActor::displayName() const {
    if (!agent) return "user";
    return agent->displayName.empty() ? agent->key : agent->displayName;
}

nlohmann::ordered_json LibraryActor::toJSON() const {
    if (!agent) return {{"user", nlohmann::ordered_json::object()}};
    return {{"agent", {{"key", agent->key}, {"displayName", agent->displayName}}}};
}

LibraryActor LibraryActor::fromJSON(const JSONReader& in) {
    const bool user = in.contains("user");
    const bool isAgent = in.contains("agent");
    if (user == isAgent)
        throw JSONDecodingError(JSONDecodingError::Kind::typeMismatch, in.codingPath(),
                                "Invalid number of keys found, expected one.");
    if (user) {
        // The user's value carries nothing, but it still has to be an object.
        in.member("user").members();
        return LibraryActor::user();
    }
    const JSONReader agent = in.member("agent");
    return makeAgent(agent.required<std::string>("key"),
                     agent.required<std::string>("displayName"));
}

std::string storedDisplayName(std::string_view displayName) {
    std::string cleaned;
    for (const char c : displayName)
        if (c != unitSeparator[0]) cleaned += c;
    return std::string(trimmedSpace(cleaned));
}

std::int64_t actorID(const LibraryActor& actor, platform::SQLConnection& db) {
    if (!actor.agent) return 1; // the user's row, written once by the schema
    const std::string key(trimmedSpace(actor.agent->key));
    if (key.empty()) throw VornError::invalidArgument("An agent actor needs a non-empty key");
    if (key.find(unitSeparator) != std::string::npos)
        throw VornError::invalidArgument("An agent actor's key can't contain U+001F");
    const std::string name = storedDisplayName(actor.agent->displayName);

    std::optional<std::pair<std::int64_t, std::optional<std::string>>> found;
    {
        auto cursor =
            db.query("SELECT id, display_name FROM actor WHERE kind = 'agent' AND key = ?", key);
        if (cursor.next())
            found.emplace(cursor.row().integer(0), cursor.row().get<std::optional<std::string>>(1));
    }
    if (found) {
        // An empty name never wipes a stored one: some requests do not say who they are.
        if (!name.empty() && found->second != name)
            db.execute("UPDATE actor SET display_name = ? WHERE id = ?", name, found->first);
        return found->first;
    }
    db.execute("INSERT INTO actor (kind, key, display_name, created_at) VALUES ('agent', ?, ?, ?)",
               key, name.empty() ? std::nullopt : std::optional<std::string>(name),
               secondsSince1970());
    return db.lastInsertRowID();
}

} // namespace vorn

std::size_t
std::hash<vorn::LibraryActor>::operator()(const vorn::LibraryActor& actor) const noexcept {
    if (!actor.agent) return vorn::hashValues(false);
    return vorn::hashValues(true, actor.agent->key, actor.agent->displayName);
}
