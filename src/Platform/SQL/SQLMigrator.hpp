#pragma once

#include <asio/awaitable.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vorn::platform {

class SQLConnection;
class SQLPool;

// The named steps that build a database's schema, in order. A database records the name of each
// step applied to it, so a released step is never edited or removed: a change is a new step.
class SQLMigrator {
public:
    using Migration = std::function<void(SQLConnection&)>;

    // Appends a step. A name given twice is a programming error (std::logic_error).
    void registerMigration(std::string name, Migration migration);
    std::vector<std::string> names() const;

    // Applies, in order, each step the database has not recorded, stopping after `upTo` when
    // it is given (it must be one of the names). Each step runs in a transaction of its own with
    // foreign keys enforced only at its end: rows left breaking one fail that step
    // (SQLITE_CONSTRAINT_FOREIGNKEY) and roll it back. A database that records a step this
    // migrator does not know was made by a newer build: it is refused (SQLError), unchanged.
    // Runs on the pool's writer; throws SQLError.
    asio::awaitable<void> migrate(SQLPool& pool, std::optional<std::string> upTo = {}) const;
    // The same on a connection the caller holds outside any transaction.
    void migrate(SQLConnection& db, const std::optional<std::string>& upTo = {}) const;

    // The steps the database records, in the order they were applied.
    static std::vector<std::string> appliedMigrations(SQLConnection& db);

private:
    struct Step {
        std::string name;
        Migration migration;
    };
    std::vector<Step> m_steps;
};

} // namespace vorn::platform
