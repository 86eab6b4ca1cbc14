#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorn {

class JSONReader;

namespace platform {
class SQLConnection;
}

// Who makes a change in the Library: the user, or an AI agent with a stable key (two requests
// with one key come from one agent) and the name the app shows for it. A plain value.
struct LibraryActor {
    struct Agent {
        std::string key;
        std::string displayName;

        bool operator==(const Agent&) const = default;
    };

    std::optional<Agent> agent; // none: the user

    static LibraryActor user() { return {}; }
    static LibraryActor makeAgent(std::string key, std::string displayName) {
        return {Agent{std::move(key), std::move(displayName)}};
    }

    bool isAgent() const { return agent.has_value(); }
    // "user" for the user; an agent's display name, or its key when the name is empty.
    std::string displayName() const;

    bool operator==(const LibraryActor&) const = default;

    // {"user":{}} or {"agent":{"key":…,"displayName":…}}. Reading needs exactly one of the two
    // members; other members are ignored.
    nlohmann::ordered_json toJSON() const;
    static LibraryActor fromJSON(const JSONReader& in);
};

// The actor's row id in the Library's actor table, which the created_by, changed_by and
// added_by columns hold. The user is row 1, without a statement. An agent is found by its key,
// trimmed of white space and line breaks, and gets a row on first use; a non-empty display name
// that differs from the stored one replaces it. Runs inside the caller's write transaction.
// Throws VornError (invalid_argument) for an empty key or one containing U+001F, writing
// nothing; a database error passes unchanged (platform::SQLError).
std::int64_t actorID(const LibraryActor& actor, platform::SQLConnection& db);

// The display name as stored: every U+001F (the separator of stored actor texts) removed,
// then trimmed of white space and line breaks. May be empty.
std::string storedDisplayName(std::string_view displayName);

} // namespace vorn

template <>
struct std::hash<vorn::LibraryActor> {
    std::size_t operator()(const vorn::LibraryActor& actor) const noexcept;
};
