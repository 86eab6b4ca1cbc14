#include "Platform/SQL/SQLMigrator.hpp"

#include "Platform/SQL/SQLError.hpp"
#include "Platform/SQL/SQLPool.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <stdexcept>

namespace vorn::platform {

namespace {

constexpr std::string_view recordTable = "vorn_migrations";

bool hasRecordTable(SQLConnection& db) {
    return db.fetchOne<std::int64_t>(
                 "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = ?",
                 recordTable)
               .value_or(0) > 0;
}

// The first row that breaks a foreign key, as text for the error.
std::optional<std::string> brokenForeignKey(SQLConnection& db) {
    auto cursor = db.query("PRAGMA foreign_key_check");
    if (!cursor.next()) return std::nullopt;
    const SQLRow& row = cursor.row();
    std::string found = "table " + row.text(0);
    if (!row.isNull(1)) found += " row " + std::to_string(row.integer(1));
    found += " refers to a missing row of " + row.text(2);
    return found;
}

void setForeignKeys(SQLConnection& db, bool on) {
    db.executeScript(on ? "PRAGMA foreign_keys = ON" : "PRAGMA foreign_keys = OFF");
}

} // namespace

void SQLMigrator::registerMigration(std::string name, Migration migration) {
    if (std::any_of(m_steps.begin(), m_steps.end(),
                    [&](const Step& step) { return step.name == name; }))
        throw std::logic_error("The migration \"" + name + "\" is registered twice");
    m_steps.push_back({std::move(name), std::move(migration)});
}

std::vector<std::string> SQLMigrator::names() const {
    std::vector<std::string> names;
    for (const auto& step : m_steps) names.push_back(step.name);
    return names;
}

std::vector<std::string> SQLMigrator::appliedMigrations(SQLConnection& db) {
    std::vector<std::string> applied;
    if (!hasRecordTable(db)) return applied;
    auto cursor = db.query("SELECT identifier FROM vorn_migrations ORDER BY rowid");
    while (cursor.next()) applied.push_back(cursor.row().text(0));
    return applied;
}

asio::awaitable<void> SQLMigrator::migrate(SQLPool& pool, std::optional<std::string> upTo) const {
    co_await pool.writeWithoutTransaction([this, &upTo](SQLConnection& db) { migrate(db, upTo); });
}

void SQLMigrator::migrate(SQLConnection& db, const std::optional<std::string>& upTo) const {
    std::size_t end = m_steps.size();
    if (upTo) {
        const auto found = std::find_if(m_steps.begin(), m_steps.end(),
                                        [&](const Step& step) { return step.name == *upTo; });
        if (found == m_steps.end())
            throw std::invalid_argument("No migration is named \"" + *upTo + "\"");
        end = static_cast<std::size_t>(found - m_steps.begin()) + 1;
    }

    // Everything is checked before anything is written: a refused file stays as it was.
    const auto applied = appliedMigrations(db);
    for (const auto& name : applied)
        if (std::none_of(m_steps.begin(), m_steps.end(),
                         [&](const Step& step) { return step.name == name; }))
            throw SQLError(SQLITE_ERROR, "The database records the migration \"" + name +
                                             "\", which this build does not know");

    for (std::size_t i = 0; i < end; ++i) {
        const Step& step = m_steps[i];
        if (std::find(applied.begin(), applied.end(), step.name) != applied.end()) continue;
        // Enforcement is off during a step so that it can rebuild tables in any order; the check
        // before the commit then holds the step to the same rule as every other write.
        // (SQLite ignores this pragma inside a transaction, so it goes first.)
        setForeignKeys(db, false);
        try {
            db.execute("BEGIN IMMEDIATE");
            db.executeScript("CREATE TABLE IF NOT EXISTS vorn_migrations "
                             "(identifier TEXT NOT NULL PRIMARY KEY)");
            step.migration(db);
            if (const auto broken = brokenForeignKey(db))
                throw SQLError(SQLITE_CONSTRAINT_FOREIGNKEY,
                               "The migration \"" + step.name +
                                   "\" breaks a foreign key: " + *broken);
            db.execute("INSERT INTO vorn_migrations (identifier) VALUES (?)", step.name);
            db.execute("COMMIT");
        } catch (...) {
            if (db.isInTransaction()) {
                try {
                    db.execute("ROLLBACK");
                } catch (const SQLError&) {
                    // The step's own error is the one worth reporting.
                }
            }
            setForeignKeys(db, db.foreignKeysConfigured());
            throw;
        }
        setForeignKeys(db, db.foreignKeysConfigured());
    }
}

} // namespace vorn::platform
