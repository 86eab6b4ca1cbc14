// The SQL layer against bare SQLite C calls on the same file settings (WAL, synchronous NORMAL,
// foreign keys on, the same busy time-out, readers query-only) and the same statements, prepared
// once: one-row write transactions, and point reads in one read transaction. Then reads per
// second with one and with four readers while a writer keeps committing, bare and through the
// layer.
#include "Platform/Concurrency/BlockingWait.hpp"
#include "Platform/Concurrency/WorkPool.hpp"
#include "Platform/SQL/SQLPool.hpp"

#include <asio/awaitable.hpp>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace vorn::platform;
namespace fs = std::filesystem;

namespace {

constexpr std::int64_t rowCount = 10'000;

class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (fs::temp_directory_path() / "kivvo-sql-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        m_path = pattern;
    }
    ~ScratchFolder() { fs::remove_all(m_path); }
    fs::path file() const { return m_path / "bench.sqlite"; }

private:
    fs::path m_path;
};

void check(int result, sqlite3* db) {
    if (result != SQLITE_OK && result != SQLITE_DONE && result != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// The same settings the layer's writer uses.
sqlite3* openBare(const fs::path& file) {
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(file.c_str(), &db,
                          SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                          nullptr),
          db);
    sqlite3_busy_timeout(db, 10'000);
    check(sqlite3_exec(db,
                       "PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL; "
                       "PRAGMA synchronous = NORMAL",
                       nullptr, nullptr, nullptr),
          db);
    return db;
}

// The same settings the layer's readers use.
sqlite3* openBareReader(const fs::path& file) {
    sqlite3* db = openBare(file);
    check(sqlite3_exec(db, "PRAGMA query_only = ON", nullptr, nullptr, nullptr), db);
    return db;
}

sqlite3_stmt* prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    check(sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr), db);
    return statement;
}

void fill(SQLPool& pool, const asio::any_io_executor& executor) {
    blockingWait(executor, pool.write([](SQLConnection& db) {
        db.executeScript("CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT NOT NULL)");
        for (std::int64_t id = 1; id <= rowCount; ++id)
            db.execute("INSERT INTO t (id, v) VALUES (?, ?)", id, "value " + std::to_string(id));
    }));
}

void BM_WriteTransactionsBare(benchmark::State& state) {
    ScratchFolder folder;
    sqlite3* db = openBare(folder.file());
    check(sqlite3_exec(db, "CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT NOT NULL)", nullptr,
                       nullptr, nullptr),
          db);
    sqlite3_stmt* begin = prepare(db, "BEGIN IMMEDIATE");
    sqlite3_stmt* insert = prepare(db, "INSERT INTO t (v) VALUES (?)");
    sqlite3_stmt* commit = prepare(db, "COMMIT");
    for (auto _ : state) {
        check(sqlite3_step(begin), db);
        sqlite3_reset(begin);
        sqlite3_bind_text(insert, 1, "one row", -1, SQLITE_STATIC);
        check(sqlite3_step(insert), db);
        sqlite3_reset(insert);
        check(sqlite3_step(commit), db);
        sqlite3_reset(commit);
    }
    sqlite3_finalize(begin);
    sqlite3_finalize(insert);
    sqlite3_finalize(commit);
    sqlite3_close_v2(db);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WriteTransactionsBare)->Iterations(100'000)->UseRealTime();

// Awaited one after the other from a coroutine on the work pool, as a store's task would.
void BM_WriteTransactionsLayer(benchmark::State& state) {
    ScratchFolder folder;
    WorkPool work(4);
    SQLPool pool(folder.file(), {.label = "bench"}, work.executor());
    blockingWait(work.executor(), pool.write([](SQLConnection& db) {
        db.executeScript("CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT NOT NULL)");
    }));
    const auto writeAll = [&]() -> asio::awaitable<void> {
        for (auto _ : state)
            co_await pool.write(
                [](SQLConnection& db) { db.execute("INSERT INTO t (v) VALUES (?)", "one row"); });
    };
    blockingWait(work.executor(), writeAll());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WriteTransactionsLayer)->Iterations(100'000)->UseRealTime();

void BM_PointReadsBare(benchmark::State& state) {
    ScratchFolder folder;
    {
        WorkPool work(1);
        SQLPool pool(folder.file(), {.label = "bench"}, work.executor());
        fill(pool, work.executor());
    }
    sqlite3* db = openBareReader(folder.file());
    sqlite3_stmt* select = prepare(db, "SELECT v FROM t WHERE id = ?");
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    std::int64_t id = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        sqlite3_bind_int64(select, 1, id++ % rowCount + 1);
        if (sqlite3_step(select) != SQLITE_ROW) throw std::runtime_error("no row");
        if (sqlite3_column_type(select, 0) != SQLITE_TEXT) throw std::runtime_error("no text");
        bytes += std::string(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)),
                             static_cast<std::size_t>(sqlite3_column_bytes(select, 0)))
                     .size();
        sqlite3_reset(select);
    }
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_finalize(select);
    sqlite3_close_v2(db);
    benchmark::DoNotOptimize(bytes);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PointReadsBare)->Iterations(1'000'000)->UseRealTime();

void BM_PointReadsLayer(benchmark::State& state) {
    ScratchFolder folder;
    WorkPool work(4);
    SQLPool pool(folder.file(), {.label = "bench"}, work.executor());
    fill(pool, work.executor());
    std::size_t bytes = 0;
    blockingWait(work.executor(), pool.read([&](SQLConnection& db) {
        std::int64_t id = 0;
        for (auto _ : state)
            bytes += db.fetchOne<std::string>("SELECT v FROM t WHERE id = ?", id++ % rowCount + 1)
                         ->size();
    }));
    benchmark::DoNotOptimize(bytes);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PointReadsLayer)->Iterations(1'000'000)->UseRealTime();

constexpr int transactionsPerCaller = 400;
constexpr int readsPerTransaction = 100;

// The same work as the layer's run below, each thread on its own bare connection: the ceiling
// that SQLite and this machine set for the layer.
void BM_ReadersBesideAWriterBare(benchmark::State& state) {
    const auto readerCount = static_cast<int>(state.range(0));
    ScratchFolder folder;
    {
        WorkPool work(1);
        SQLPool pool(folder.file(), {.label = "bench"}, work.executor());
        fill(pool, work.executor());
    }
    std::atomic<bool> writing = true;
    std::atomic<std::int64_t> commits = 0;
    std::thread writer([&] {
        sqlite3* db = openBare(folder.file());
        sqlite3_stmt* begin = prepare(db, "BEGIN IMMEDIATE");
        sqlite3_stmt* update = prepare(db, "UPDATE t SET v = v WHERE id = ?");
        sqlite3_stmt* commit = prepare(db, "COMMIT");
        while (writing) {
            check(sqlite3_step(begin), db);
            sqlite3_reset(begin);
            sqlite3_bind_int64(update, 1, 1);
            check(sqlite3_step(update), db);
            sqlite3_reset(update);
            check(sqlite3_step(commit), db);
            sqlite3_reset(commit);
            ++commits;
        }
        sqlite3_finalize(begin);
        sqlite3_finalize(update);
        sqlite3_finalize(commit);
        sqlite3_close_v2(db);
    });
    std::vector<sqlite3*> connections;
    for (int r = 0; r < readerCount; ++r) connections.push_back(openBareReader(folder.file()));
    for (auto _ : state) {
        std::vector<std::thread> callers;
        for (int r = 0; r < readerCount; ++r)
            callers.emplace_back([&, r] {
                sqlite3* db = connections[static_cast<std::size_t>(r)];
                sqlite3_stmt* begin = prepare(db, "BEGIN DEFERRED");
                sqlite3_stmt* select = prepare(db, "SELECT v FROM t WHERE id = ?");
                sqlite3_stmt* commit = prepare(db, "COMMIT");
                for (int i = 0; i < transactionsPerCaller; ++i) {
                    check(sqlite3_step(begin), db);
                    sqlite3_reset(begin);
                    for (int k = 0; k < readsPerTransaction; ++k) {
                        sqlite3_bind_int64(select, 1, (r * 7919 + i * 101 + k) % rowCount + 1);
                        if (sqlite3_step(select) != SQLITE_ROW) throw std::runtime_error("no row");
                        benchmark::DoNotOptimize(std::string(
                            reinterpret_cast<const char*>(sqlite3_column_text(select, 0)),
                            static_cast<std::size_t>(sqlite3_column_bytes(select, 0))));
                        sqlite3_reset(select);
                    }
                    check(sqlite3_step(commit), db);
                    sqlite3_reset(commit);
                }
                sqlite3_finalize(begin);
                sqlite3_finalize(select);
                sqlite3_finalize(commit);
            });
        for (auto& caller : callers) caller.join();
    }
    writing = false;
    writer.join();
    for (sqlite3* db : connections) sqlite3_close_v2(db);
    state.SetItemsProcessed(state.iterations() * readerCount * transactionsPerCaller *
                            readsPerTransaction);
    state.counters["commits"] = static_cast<double>(commits.load());
}
BENCHMARK(BM_ReadersBesideAWriterBare)
    ->Arg(1)
    ->Arg(4)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Each caller runs read transactions of 100 point reads while one writer commits one-row
// transactions without pause. Items are point reads. With `fromThreads` every transaction is
// awaited from a thread of its own through blockingWait, so two thread hand-offs per transaction
// come on top; otherwise callers and writer are coroutines on the work pool, as the store's
// tasks are.
void readersBesideAWriter(benchmark::State& state, bool fromThreads) {
    const auto readerCount = static_cast<int>(state.range(0));
    ScratchFolder folder;
    WorkPool work(8);
    SQLPool pool(folder.file(), {.label = "bench"}, work.executor());
    fill(pool, work.executor());
    std::atomic<bool> writing = true;
    std::atomic<std::int64_t> commits = 0;
    const auto commit = [&pool]() -> asio::awaitable<void> {
        co_await pool.write(
            [](SQLConnection& db) { db.execute("UPDATE t SET v = v WHERE id = ?", 1); });
    };
    const auto writeAll = [&]() -> asio::awaitable<void> {
        while (writing) {
            co_await commit();
            ++commits;
        }
    };
    std::thread writer([&] {
        if (!fromThreads) return blockingWait(work.executor(), writeAll());
        while (writing) {
            blockingWait(work.executor(), commit());
            ++commits;
        }
    });
    const auto readOnce = [&pool](int r, int i) {
        return pool.read([r, i](SQLConnection& db) {
            for (int k = 0; k < readsPerTransaction; ++k)
                benchmark::DoNotOptimize(db.fetchOne<std::string>(
                    "SELECT v FROM t WHERE id = ?", (r * 7919 + i * 101 + k) % rowCount + 1));
        });
    };
    const auto readAll = [&](int r) -> asio::awaitable<void> {
        for (int i = 0; i < transactionsPerCaller; ++i) co_await readOnce(r, i);
    };
    for (auto _ : state) {
        std::vector<std::thread> callers;
        for (int r = 0; r < readerCount; ++r)
            callers.emplace_back([&, r] {
                if (!fromThreads) return blockingWait(work.executor(), readAll(r));
                for (int i = 0; i < transactionsPerCaller; ++i)
                    blockingWait(work.executor(), readOnce(r, i));
            });
        for (auto& caller : callers) caller.join();
    }
    writing = false;
    writer.join();
    state.SetItemsProcessed(state.iterations() * readerCount * transactionsPerCaller *
                            readsPerTransaction);
    state.counters["commits"] = static_cast<double>(commits.load());
}

void BM_ReadersBesideAWriter(benchmark::State& state) { readersBesideAWriter(state, false); }
BENCHMARK(BM_ReadersBesideAWriter)->Arg(1)->Arg(4)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ReadersBesideAWriterFromThreads(benchmark::State& state) {
    readersBesideAWriter(state, true);
}
BENCHMARK(BM_ReadersBesideAWriterFromThreads)
    ->Arg(1)
    ->Arg(4)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
