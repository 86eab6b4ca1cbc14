#include "Platform/SQL/SQLMigrator.hpp"

#include "SQLTestSupport.hpp"

#include <map>
#include <stdexcept>

namespace vorn::platform::testing {
namespace {

class SQLMigratorTest : public SQLTest {
protected:
    // Three steps that build on each other; each counts its runs.
    SQLMigrator migrator() {
        SQLMigrator made;
        made.registerMigration("v1_items", [this](SQLConnection& db) {
            ++runs["v1_items"];
            db.executeScript("CREATE TABLE item (seq INTEGER PRIMARY KEY, name TEXT)");
        });
        made.registerMigration("v2_tags", [this](SQLConnection& db) {
            ++runs["v2_tags"];
            db.executeScript("CREATE TABLE tag (item_seq INTEGER NOT NULL REFERENCES "
                             "item(seq) ON DELETE CASCADE, tag TEXT NOT NULL)");
        });
        made.registerMigration("v3_notes", [this](SQLConnection& db) {
            ++runs["v3_notes"];
            db.executeScript("ALTER TABLE item ADD COLUMN note TEXT");
        });
        return made;
    }

    std::vector<std::string> applied(SQLPool& pool) {
        return wait(
            pool.read([](SQLConnection& db) { return SQLMigrator::appliedMigrations(db); }));
    }

    std::map<std::string, int> runs;
};

TEST_F(SQLMigratorTest, MigratesANewFileFullyAndOnReopenAppliesOnlyMissingSteps) {
    {
        auto pool = open();
        wait(migrator().migrate(*pool, "v2_tags"));
        EXPECT_EQ(applied(*pool), (std::vector<std::string>{"v1_items", "v2_tags"}));
        wait(pool->write(
            [](SQLConnection& db) { db.execute("INSERT INTO item (name) VALUES ('kept')"); }));
    }
    auto pool = open();
    wait(migrator().migrate(*pool));
    wait(migrator().migrate(*pool));
    EXPECT_EQ(runs, (std::map<std::string, int>{{"v1_items", 1}, {"v2_tags", 1}, {"v3_notes", 1}}));
    EXPECT_EQ(applied(*pool), migrator().names());
    EXPECT_EQ(wait(pool->read([](SQLConnection& db) {
                  return *db.fetchOne<std::string>("SELECT name FROM item WHERE note IS NULL");
              })),
              "kept");
}

TEST_F(SQLMigratorTest, OpensAFileStoppedAfterEachOlderStep) {
    for (const auto& stop : migrator().names()) {
        SCOPED_TRACE(stop);
        const TemporaryFolder other;
        SQLPool old(other.path() / "old.sqlite", {.label = "old"}, work.executor());
        wait(migrator().migrate(old, stop));
        wait(migrator().migrate(old));
        EXPECT_EQ(applied(old), migrator().names());
    }
}

TEST_F(SQLMigratorTest, RefusesAFileRecordingAnUnknownStepAndLeavesItUntouched) {
    {
        auto pool = open();
        SQLMigrator newer = migrator();
        newer.registerMigration("v4_from_a_newer_build", [](SQLConnection&) {});
        wait(newer.migrate(*pool, "v1_items"));
        wait(pool->writeWithoutTransaction([](SQLConnection& db) {
            db.execute("INSERT INTO vorn_migrations VALUES ('v4_from_a_newer_build')");
            db.executeScript("PRAGMA wal_checkpoint(TRUNCATE)");
        }));
    }
    const auto before = readFile(file());
    runs.clear();
    auto pool = open();
    try {
        wait(migrator().migrate(*pool));
        ADD_FAILURE() << "migrated a file from a newer build";
    } catch (const SQLError& error) {
        EXPECT_EQ(error.message(), "The database records the migration "
                                   "\"v4_from_a_newer_build\", which this build does not know");
    }
    EXPECT_TRUE(runs.empty());
    pool.reset();
    EXPECT_EQ(readFile(file()), before);
}

TEST_F(SQLMigratorTest, RollsBackAStepThatFailsOrBreaksAForeignKey) {
    struct Case {
        std::string name;
        std::string script;
        int extendedCode;
    };
    const Case cases[] = {
        {"v3_broken_key", "INSERT INTO tag VALUES (42, 'orphan')", 787},
        {"v3_bad_sql", "CREATE TABLE extra (x); SELECT * FROM nowhere", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TemporaryFolder other;
        SQLPool pool(other.path() / "db.sqlite", {.label = "test"}, work.executor());
        // The two good steps, then a later build's bad third one.
        wait(migrator().migrate(pool, "v2_tags"));
        SQLMigrator withBadStep;
        withBadStep.registerMigration("v1_items", [](SQLConnection&) {});
        withBadStep.registerMigration("v2_tags", [](SQLConnection&) {});
        withBadStep.registerMigration(c.name, [&c](SQLConnection& db) {
            db.executeScript("CREATE TABLE side (x)");
            db.executeScript(c.script);
        });
        try {
            wait(withBadStep.migrate(pool));
            ADD_FAILURE() << "the bad step went through";
        } catch (const SQLError& error) {
            EXPECT_EQ(error.extendedCode(), c.extendedCode) << error.what();
        }
        EXPECT_EQ(applied(pool), (std::vector<std::string>{"v1_items", "v2_tags"}));
        EXPECT_EQ(wait(pool.read([](SQLConnection& db) {
                      return *db.fetchOne<std::int64_t>(
                          "SELECT count(*) FROM sqlite_schema WHERE name IN ('side', 'extra')");
                  })),
                  0);
        // Enforcement is back on for the writes that follow.
        EXPECT_THROW(wait(pool.write([](SQLConnection& db) {
                         db.execute("INSERT INTO tag VALUES (42, 'orphan')");
                     })),
                     SQLError);
    }
}

TEST_F(SQLMigratorTest, RefusesANameTwiceAndAnUnknownStop) {
    SQLMigrator steps = migrator();
    EXPECT_THROW(steps.registerMigration("v2_tags", [](SQLConnection&) {}), std::logic_error);
    auto pool = open();
    EXPECT_THROW(wait(steps.migrate(*pool, "v9_nothing")), std::invalid_argument);
    EXPECT_TRUE(applied(*pool).empty());
}

} // namespace
} // namespace vorn::platform::testing
