#include "Platform/SQL/SQLPool.hpp"

#include "Platform/Concurrency/ManualExecutor.hpp"
#include "Platform/Concurrency/Strand.hpp"
#include "SQLTestSupport.hpp"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <set>
#include <thread>

namespace vorn::platform::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class SQLPoolTest : public SQLTest {
protected:
    void createTable(SQLPool& pool) {
        wait(pool.write([](SQLConnection& db) {
            db.executeScript("CREATE TABLE parent (id INTEGER PRIMARY KEY);"
                             "CREATE TABLE child (id INTEGER PRIMARY KEY, "
                             "parent INTEGER REFERENCES parent(id) ON DELETE CASCADE)");
        }));
    }

    std::int64_t count(SQLPool& pool, const std::string& table) {
        return wait(pool.read([&](SQLConnection& db) {
            return *db.fetchOne<std::int64_t>("SELECT count(*) FROM " + table);
        }));
    }
};

TEST_F(SQLPoolTest, OpensANewFileInPrivateFoldersWithWriteAheadLogAndForeignKeys) {
    auto pool = open();
    EXPECT_EQ(fs::status(file().parent_path()).permissions(), fs::perms::owner_all);
    EXPECT_TRUE(fs::is_regular_file(file()));
    const auto settings = [](SQLConnection& db) {
        return *db.fetchOne<std::string>("PRAGMA journal_mode") + " " +
               std::to_string(*db.fetchOne<std::int64_t>("PRAGMA foreign_keys"));
    };
    EXPECT_EQ(wait(pool->write(settings)), "wal 1");
    EXPECT_EQ(wait(pool->read(settings)), "wal 1");
}

TEST_F(SQLPoolTest, CommitsAWriteAndRollsBackOneThatThrows) {
    auto pool = open();
    createTable(*pool);
    const auto id = wait(pool->write([](SQLConnection& db) {
        db.execute("INSERT INTO parent DEFAULT VALUES");
        return db.lastInsertRowID();
    }));
    EXPECT_EQ(id, 1);
    EXPECT_THROW(wait(pool->write([](SQLConnection& db) {
                     db.execute("INSERT INTO parent DEFAULT VALUES");
                     db.execute("INSERT INTO child (parent) VALUES (?)", 99); // no such parent
                 })),
                 SQLError);
    EXPECT_EQ(count(*pool, "parent"), 1);
    EXPECT_EQ(count(*pool, "child"), 0);
}

TEST_F(SQLPoolTest, RunsTheBlockingCallsOnThePoolNotOnTheCallersExecutor) {
    auto pool = open();
    ManualExecutor caller;
    const auto here = std::this_thread::get_id();
    EXPECT_NE(caller.run(pool->write([](SQLConnection&) { return std::this_thread::get_id(); })),
              here);
    EXPECT_NE(caller.run(pool->read([](SQLConnection&) { return std::this_thread::get_id(); })),
              here);
    // The pool's thread may still be inside its post to `caller` (waking the waiting thread
    // comes after the hand-over): let it finish before `caller` is destroyed.
    work.join();
}

TEST_F(SQLPoolTest, ACallerOnThePoolRunsTheBodyItselfWithoutAHop) {
    auto pool = open();
    const auto onPool = [&]() -> asio::awaitable<std::vector<bool>> {
        std::vector<bool> sameThread;
        for (int i = 0; i < 3; ++i) {
            const auto caller = std::this_thread::get_id();
            sameThread.push_back(co_await pool->write(
                [&](SQLConnection&) { return std::this_thread::get_id() == caller; }));
            const auto reader = std::this_thread::get_id();
            sameThread.push_back(co_await pool->read(
                [&](SQLConnection&) { return std::this_thread::get_id() == reader; }));
        }
        co_return sameThread;
    };
    EXPECT_EQ(wait(onPool()), std::vector<bool>(6, true));
}

TEST_F(SQLPoolTest, RunsWritesOneAtATimeFromThePoolAndFromElsewhere) {
    auto pool = open();
    createTable(*pool);
    std::atomic<int> inside = 0;
    std::atomic<int> mostInside = 0;
    const auto insert = [&]() -> asio::awaitable<void> {
        co_await pool->write([&](SQLConnection& db) {
            const int now = ++inside;
            int most = mostInside.load();
            while (now > most && !mostInside.compare_exchange_weak(most, now)) {
            }
            db.execute("INSERT INTO parent DEFAULT VALUES");
            std::this_thread::yield();
            --inside;
        });
    };
    // Half the callers are coroutines on the pool, half wait on strands of their own.
    std::vector<std::future<void>> callers;
    for (int i = 0; i < 16; ++i)
        callers.push_back(std::async(std::launch::async, [&, i] {
            const asio::any_io_executor executor =
                i % 2 == 0 ? work.executor() : asio::any_io_executor(makeStrand(work.executor()));
            for (int k = 0; k < 10; ++k) blockingWait(executor, insert());
        }));
    for (auto& caller : callers) caller.get();
    EXPECT_EQ(mostInside, 1);
    EXPECT_EQ(count(*pool, "parent"), 160);
}

TEST_F(SQLPoolTest, ReadersSeeTheLastCommitWhileAWriteIsOpen) {
    auto pool = open();
    createTable(*pool);
    std::promise<void> inserted;
    std::promise<void> readDone;
    auto readDoneFuture = readDone.get_future();
    std::thread writer([&] {
        wait(pool->write([&](SQLConnection& db) {
            db.execute("INSERT INTO parent DEFAULT VALUES");
            inserted.set_value();
            readDoneFuture.wait();
        }));
    });
    inserted.get_future().wait();
    EXPECT_EQ(count(*pool, "parent"), 0);
    readDone.set_value();
    writer.join();
    EXPECT_EQ(count(*pool, "parent"), 1);
}

TEST_F(SQLPoolTest, RunsUpToFourReadersAtOnce) {
    WorkPool wide(8);
    SQLPool pool(file(), {.label = "test"}, wide.executor());
    std::mutex mutex;
    std::condition_variable changed;
    int active = 0;
    int entered = 0;
    int mostActive = 0;
    std::set<std::string> labels;
    std::vector<std::future<void>> reads;
    for (int i = 0; i < 8; ++i) {
        reads.push_back(std::async(std::launch::async, [&] {
            blockingWait(wide.executor(), pool.read([&](SQLConnection& db) {
                std::unique_lock lock(mutex);
                labels.insert(db.label());
                ++entered;
                mostActive = std::max(mostActive, ++active);
                changed.notify_all();
                // The first four stay until all four are in: only four readers at once get here.
                const bool allIn = changed.wait_for(lock, 60s, [&] { return entered >= 4; });
                EXPECT_TRUE(allIn);
                --active;
            }));
        }));
    }
    for (auto& read : reads) read.get();
    EXPECT_EQ(mostActive, 4);
    EXPECT_EQ(labels, (std::set<std::string>{"test.reader.1", "test.reader.2", "test.reader.3",
                                             "test.reader.4"}));
}

TEST_F(SQLPoolTest, PreparesEveryNewConnectionOnceBeforeItsFirstUse) {
    std::mutex mutex;
    std::vector<std::string> prepared;
    auto pool = open({.label = "test", .prepareConnection = [&](SQLConnection& db) {
                          std::lock_guard lock(mutex);
                          prepared.push_back(db.label());
                      }});
    for (int i = 0; i < 3; ++i) {
        wait(pool->write([](SQLConnection&) {}));
        wait(pool->read([](SQLConnection&) {}));
    }
    EXPECT_EQ(prepared, (std::vector<std::string>{"test.writer", "test.reader.1"}));
}

TEST_F(SQLPoolTest, AFailingPreparationFailsWhatNeededTheConnection) {
    const auto failing = [](SQLConnection&) { throw SQLError(1, "no tokenizer"); };
    EXPECT_THROW(open({.label = "test", .prepareConnection = failing}), SQLError);
    EXPECT_FALSE(fs::exists(file().parent_path())) << "a failed opening left its folder";

    auto pool = open({.label = "test", .prepareConnection = [](SQLConnection& db) {
                          if (db.label() != "test.writer") throw SQLError(1, "no tokenizer");
                      }});
    EXPECT_THROW(wait(pool->read([](SQLConnection&) {})), SQLError);
    EXPECT_NO_THROW(wait(pool->write([](SQLConnection&) {})));
}

TEST_F(SQLPoolTest, RefusesANonDatabaseFileLeavingItAsItWas) {
    const auto garbage = std::string(4096, 'x');
    folder.write("data/test.sqlite", garbage);
    try {
        open();
        ADD_FAILURE() << "opened a file that is no database";
    } catch (const SQLError& error) {
        EXPECT_EQ(error.primaryCode(), 26); // SQLITE_NOTADB
        EXPECT_EQ(error.message(), "file is not a database");
    }
    EXPECT_EQ(readFile(file()), garbage);
    EXPECT_FALSE(fs::exists(file().string() + "-wal"));
    EXPECT_FALSE(fs::exists(file().string() + "-shm"));
}

TEST_F(SQLPoolTest, RefusesAFileWhereTheFolderShouldBeCreatingNothing) {
    folder.write("data", "a file, not a folder");
    try {
        open();
        ADD_FAILURE() << "opened below a file";
    } catch (const fs::filesystem_error& error) {
        EXPECT_EQ(error.code(), std::errc::not_a_directory);
        EXPECT_EQ(error.path1(), folder.path() / "data");
    }
    EXPECT_EQ(readFile(folder.path() / "data"), "a file, not a folder");
}

TEST_F(SQLPoolTest, RefusesAReadOnlyFolderCreatingNothing) {
    fs::create_directory(file().parent_path());
    fs::permissions(file().parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
    if (::access(file().parent_path().c_str(), W_OK) == 0)
        GTEST_SKIP() << "this user may write into read-only folders";
    try {
        open();
        ADD_FAILURE() << "opened in a read-only folder";
    } catch (const SQLError& error) {
        EXPECT_EQ(error.primaryCode(), 14); // SQLITE_CANTOPEN
    }
    fs::permissions(file().parent_path(), fs::perms::owner_all);
    EXPECT_TRUE(fs::is_empty(file().parent_path()));
}

TEST_F(SQLPoolTest, ReportsTheChangesOfEachCommitAfterItCommitted) {
    auto pool = open();
    createTable(*pool);
    std::vector<std::vector<SQLChange>> commits;
    auto token = pool->observeCommits(
        [&](const std::vector<SQLChange>& changes) { commits.push_back(changes); });
    wait(pool->write([](SQLConnection& db) {
        db.execute("INSERT INTO parent (id) VALUES (7)");
        db.execute("INSERT INTO child (id, parent) VALUES (3, 7)");
        db.execute("UPDATE child SET id = 4 WHERE id = 3");
    }));
    EXPECT_THROW(wait(pool->write([](SQLConnection& db) {
                     db.execute("INSERT INTO parent (id) VALUES (8)");
                     throw SQLError(1, "changed my mind");
                 })),
                 SQLError);
    wait(pool->write([](SQLConnection& db) { db.execute("DELETE FROM parent"); }));
    using Kind = SQLChange::Kind;
    ASSERT_EQ(commits.size(), 2u);
    EXPECT_EQ(commits[0], (std::vector<SQLChange>{{Kind::insert, "parent", 7},
                                                  {Kind::insert, "child", 3},
                                                  {Kind::update, "child", 4}}));
    // The cascade is reported too: the child went with its parent.
    EXPECT_EQ(commits[1].size(), 2u);
    for (const SQLChange& change : commits[1]) EXPECT_EQ(change.kind, Kind::remove);
    token.reset();
    wait(pool->write([](SQLConnection& db) { db.execute("INSERT INTO parent DEFAULT VALUES"); }));
    EXPECT_EQ(commits.size(), 2u);
}

TEST_F(SQLPoolTest, SQLitesShellReadsTheFileWhileTheLayerWrites) {
    auto pool = open();
    createTable(*pool);
    wait(pool->write([](SQLConnection& db) {
        db.execute("INSERT INTO parent (id) VALUES (1)");
        db.execute("INSERT INTO child (parent) VALUES (1)");
    }));
    std::optional<std::string> seen;
    wait(pool->write([&](SQLConnection& db) {
        db.execute("INSERT INTO parent (id) VALUES (2)");
        seen = runShell(file(), {"PRAGMA journal_mode", "SELECT count(*) FROM parent",
                                 "PRAGMA foreign_key_check"});
    }));
    if (!seen) GTEST_SKIP() << "SQLite's shell is not installed";
    EXPECT_EQ(*seen, "wal\n1\n"); // the open write is not visible; no key is broken
    EXPECT_EQ(runShell(file(), {"SELECT count(*) FROM parent"}), "2\n");
}

} // namespace
} // namespace vorn::platform::testing
