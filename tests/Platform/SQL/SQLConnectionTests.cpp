#include "Platform/SQL/SQLConnection.hpp"

#include "Platform/SQL/SQLError.hpp"
#include "Platform/TemporaryFolder.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::platform {
namespace {

class SQLConnectionTest : public ::testing::Test {
protected:
    SQLConnectionTest() : db(folder.path() / "test.sqlite", {.label = "test", .create = true}) {
        db.executeScript("CREATE TABLE t (id INTEGER PRIMARY KEY, i INTEGER, r REAL, s TEXT, "
                         "b BLOB, n INTEGER);"
                         "INSERT INTO t VALUES (1, 7, 2.5, 'Café', x'00ff', NULL)");
    }

    TemporaryFolder folder;
    SQLConnection db;
};

TEST_F(SQLConnectionTest, BindsAndReadsBackEveryKindOfValue) {
    const SQLBlob bytes{0, 1, 254};
    const std::optional<std::string> none;
    db.execute("INSERT INTO t VALUES (?, ?, ?, ?, ?, ?)", 2, true, 0.25, std::string("ä"), bytes,
               none);
    EXPECT_EQ(db.lastInsertRowID(), 2);
    EXPECT_EQ(db.changes(), 1);

    auto cursor = db.query("SELECT i, r, s, b, n, id FROM t WHERE id = ?", 2);
    ASSERT_TRUE(cursor.next());
    const SQLRow& row = cursor.row();
    EXPECT_EQ(row.get<bool>(0), true);
    EXPECT_EQ(row.get<double>(1), 0.25);
    EXPECT_EQ(row.get<std::string>(2), "ä");
    EXPECT_EQ(row.get<SQLBlob>(3), bytes);
    EXPECT_EQ(row.get<std::optional<std::int64_t>>(4), std::nullopt);
    EXPECT_EQ(row.get<int>(5), 2);
    EXPECT_FALSE(cursor.next());
}

TEST_F(SQLConnectionTest, StrictGettersRefuseOtherStorageClassesNamingTheColumn) {
    struct Case {
        std::function<void(const SQLRow&)> read;
        std::string message;
    };
    const std::vector<Case> cases = {
        {[](const SQLRow& r) { r.get<std::int64_t>(3); },
         "Column 3 \"s\" holds text, not an integer"},
        {[](const SQLRow& r) { r.get<std::string>(1); }, "Column 1 \"i\" holds 7, not text"},
        {[](const SQLRow& r) { r.get<double>(3); }, "Column 3 \"s\" holds text, not a real"},
        {[](const SQLRow& r) { r.get<SQLBlob>(3); }, "Column 3 \"s\" holds text, not a blob"},
        {[](const SQLRow& r) { r.get<std::string>(5); }, "Column 5 \"n\" holds NULL, not text"},
        {[](const SQLRow& r) { r.get<bool>(1); }, "Column 1 \"i\" holds 7, not 0 or 1"},
        {[](const SQLRow& r) { r.get<std::int8_t>(0); },
         "Column 0 \"big\" holds 1000, not an integer in range"},
        {[](const SQLRow& r) { r.get<std::int64_t>(9); },
         "Column 9 is out of range: the row has 7 columns"},
    };
    auto cursor = db.query("SELECT 1000 AS big, i, r, s, b, n, id FROM t");
    ASSERT_TRUE(cursor.next());
    // An integer serves as a real: nothing is lost, and REAL columns may hold whole numbers.
    EXPECT_EQ(cursor.row().get<double>(1), 7.0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            c.read(cursor.row());
            ADD_FAILURE() << "read without an error";
        } catch (const SQLError& error) {
            EXPECT_EQ(error.message(), c.message);
        }
    }
}

TEST_F(SQLConnectionTest, RefusesAWrongArgumentCount) {
    try {
        db.execute("UPDATE t SET i = ? WHERE id = ?", 3);
        ADD_FAILURE() << "ran with a missing argument";
    } catch (const SQLError& error) {
        EXPECT_EQ(error.primaryCode(), 25); // SQLITE_RANGE
        EXPECT_EQ(error.message(), "The statement takes 2 arguments, got 1: "
                                   "UPDATE t SET i = ? WHERE id = ?");
    }
    EXPECT_EQ(db.fetchOne<std::int64_t>("SELECT i FROM t WHERE id = 1"), 7);
}

TEST_F(SQLConnectionTest, BindsAListToAsManyPlaceholders) {
    auto cursor = db.prepare("SELECT count(*) FROM t WHERE id IN (?,?,?)");
    cursor.statement().bindList(std::vector<std::int64_t>{1, 1, 99});
    ASSERT_TRUE(cursor.next());
    EXPECT_EQ(cursor.row().integer(0), 1);

    auto shortList = db.prepare("SELECT count(*) FROM t WHERE id IN (?,?)");
    try {
        shortList.statement().bindList(std::vector<std::string>{"1"});
        ADD_FAILURE() << "bound a list one short";
    } catch (const SQLError& error) {
        EXPECT_EQ(error.primaryCode(), 25); // SQLITE_RANGE
    }
}

TEST_F(SQLConnectionTest, ReportsSQLitesExtendedAndPrimaryCodes) {
    try {
        db.execute("INSERT INTO t (id) VALUES (?)", 1);
        ADD_FAILURE() << "inserted a duplicate key";
    } catch (const SQLError& error) {
        EXPECT_EQ(error.extendedCode(), 1555); // SQLITE_CONSTRAINT_PRIMARYKEY
        EXPECT_EQ(error.primaryCode(), 19);
        EXPECT_EQ(error.message(), "UNIQUE constraint failed: t.id");
        EXPECT_STREQ(error.what(), "SQLite error 19: UNIQUE constraint failed: t.id");
    }
    // The failed run leaves its cached statement ready for the next one.
    db.execute("INSERT INTO t (id) VALUES (?)", 3);
    EXPECT_EQ(db.changes(), 1);
}

TEST_F(SQLConnectionTest, ReusesCachedStatementsAndPreparesANestedRunAfresh) {
    const auto before = db.cachedStatementCount();
    for (int id = 10; id < 20; ++id) db.execute("INSERT INTO t (id, i) VALUES (?, ?)", id, id);
    EXPECT_EQ(db.cachedStatementCount(), before + 1);

    // The same query inside a loop over itself must not reset the outer run.
    std::vector<std::int64_t> pairs;
    auto outer = db.query("SELECT id FROM t WHERE id >= ? ORDER BY id", 18);
    while (outer.next()) {
        const auto id = outer.row().integer(0);
        auto inner = db.query("SELECT id FROM t WHERE id >= ? ORDER BY id", id);
        while (inner.next()) pairs.push_back(id * 100 + inner.row().integer(0));
    }
    EXPECT_EQ(pairs, (std::vector<std::int64_t>{1818, 1819, 1919}));
}

TEST_F(SQLConnectionTest, FindsEachStatementByItsTextNotWhereTheTextLives) {
    // One buffer holding one text after another, as a reused string would.
    std::string sql = "SELECT 1";
    EXPECT_EQ(db.fetchOne<std::int64_t>(sql), 1);
    sql.back() = '2';
    EXPECT_EQ(db.fetchOne<std::int64_t>(sql), 2);
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(db.fetchOne<std::int64_t>("SELECT 1"), 1);
        EXPECT_EQ(db.fetchOne<std::int64_t>("SELECT 2"), 2);
    }
    EXPECT_THROW(db.execute(""), SQLError);
}

TEST_F(SQLConnectionTest, KeepsTextArgumentsForAsLongAsTheStatementNeedsThem) {
    // A query's cursor outlives its arguments; the text must have been copied.
    auto cursor = db.query("SELECT ? || ?", std::string(64, 'a'), std::string(64, 'b'));
    const std::vector<std::string> noise(16, std::string(64, 'z'));
    ASSERT_TRUE(cursor.next());
    EXPECT_EQ(cursor.row().get<std::string>(0), std::string(64, 'a') + std::string(64, 'b'));

    // An empty view is empty text, not NULL.
    EXPECT_EQ(db.fetchOne<std::string>("SELECT ?", std::string_view()), "");
    db.execute("INSERT INTO t (id, s) VALUES (?, ?)", 5, std::string_view());
    EXPECT_EQ(db.fetchOne<std::string>("SELECT s FROM t WHERE id = ?", 5), "");

    // A finished run leaves no argument behind for the next one.
    db.execute("INSERT INTO t (id, s) VALUES (?, ?)", 6, std::string("six"));
    {
        auto unbound = db.prepare("INSERT INTO t (id, s) VALUES (?, ?)");
        EXPECT_FALSE(unbound.next());
    }
    EXPECT_NE(db.lastInsertRowID(), 6);
    EXPECT_EQ(db.fetchOne<std::optional<std::string>>("SELECT s FROM t WHERE id = ?",
                                                      db.lastInsertRowID()),
              std::optional<std::optional<std::string>>(std::in_place, std::nullopt));
}

TEST_F(SQLConnectionTest, RefusesSeveralStatementsOutsideAScript) {
    EXPECT_THROW(db.execute("DELETE FROM t; DROP TABLE t"), SQLError);
    EXPECT_EQ(db.fetchOne<std::int64_t>("SELECT count(*) FROM t"), 1);
}

} // namespace
} // namespace vorn::platform
