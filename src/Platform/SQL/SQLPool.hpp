#pragma once

#include "Platform/SQL/SQLConnection.hpp"

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace vorn::platform {

struct SQLConfiguration {
    std::string label{}; // names the pool's connections ("<label>.writer", "<label>.reader.2")
    bool foreignKeys = true;
    std::chrono::milliseconds busyTimeout{10'000};
    std::size_t maximumReaderCount = 4;
    // Runs on every new connection before its first use (registering functions and
    // tokenizers); its error fails whatever needed the connection.
    std::function<void(SQLConnection&)> prepareConnection{};
};

// A row that a committed write transaction inserted, updated or deleted. Tables without row
// ids and rows replaced by ON CONFLICT REPLACE are not reported (SQLite's update hook skips
// them).
struct SQLChange {
    enum class Kind { insert, update, remove };
    Kind kind;
    std::string table;
    std::int64_t rowID;

    bool operator==(const SQLChange&) const = default;
};

// The connections to one database file in write-ahead-log mode: one writer, and up to
// `maximumReaderCount` readers opened on demand, which read the last committed state while a
// write goes on. Transactions are awaited from any executor; their bodies run on `executor`
// (the work pool) because SQLite's calls block: on the caller's own thread when the caller runs
// on that executor itself, else on one of its threads, never on another executor's. Writes run
// one at a time in the order they arrive. The pool must outlive every transaction it has started.
// Throws SQLError for SQLite's failures and std::filesystem::filesystem_error for the folder.
class SQLPool {
public:
    // Opens (creating when missing) the file, and its missing folders with permissions 0700,
    // opening the writer at once. A failure leaves no file behind that was not there before.
    SQLPool(std::filesystem::path file, SQLConfiguration configuration,
            asio::any_io_executor executor);
    ~SQLPool();
    SQLPool(const SQLPool&) = delete;
    SQLPool& operator=(const SQLPool&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    const SQLConfiguration& configuration() const { return m_configuration; }

    // Runs body(SQLConnection&) in one write transaction on the writer: committed when it
    // returns, rolled back when it throws. Returns the body's value.
    template <class Body>
    auto write(Body body) -> asio::awaitable<std::invoke_result_t<Body&, SQLConnection&>> {
        co_return co_await withResult(std::move(body), Access::writeTransaction);
    }

    // Runs body(SQLConnection&) in one read transaction on a reader: it sees one committed
    // state throughout, and no write.
    template <class Body>
    auto read(Body body) -> asio::awaitable<std::invoke_result_t<Body&, SQLConnection&>> {
        co_return co_await withResult(std::move(body), Access::readTransaction);
    }

    // Runs body(SQLConnection&) on the writer outside any transaction, for work that manages
    // its own (migrations, pragmas that a transaction ignores).
    template <class Body>
    auto writeWithoutTransaction(Body body)
        -> asio::awaitable<std::invoke_result_t<Body&, SQLConnection&>> {
        co_return co_await withResult(std::move(body), Access::writer);
    }

    // Calls `observer` after each commit of a write transaction that changed rows, with the
    // changes in the order they were made, on the writer's thread while the next write waits:
    // keep it short and run no SQL from it. Dropping the token stops the calls.
    using CommitObserver = std::function<void(const std::vector<SQLChange>&)>;
    [[nodiscard]] std::shared_ptr<void> observeCommits(CommitObserver observer);

    // The connections and their bookkeeping, shared with the work in flight; internal.
    struct State;

private:
    enum class Access { writeTransaction, writer, readTransaction };

    template <class Body>
    auto withResult(Body body, Access access)
        -> asio::awaitable<std::invoke_result_t<Body&, SQLConnection&>> {
        using Result = std::invoke_result_t<Body&, SQLConnection&>;
        if constexpr (std::is_void_v<Result>) {
            std::function<void(SQLConnection&)> work = [&body](SQLConnection& db) { body(db); };
            co_await run(std::move(work), access);
        } else {
            std::optional<Result> result;
            std::function<void(SQLConnection&)> work = [&body, &result](SQLConnection& db) {
                result.emplace(body(db));
            };
            co_await run(std::move(work), access);
            co_return std::move(*result);
        }
    }

    asio::awaitable<void> run(std::function<void(SQLConnection&)> work, Access access);

    std::filesystem::path m_path;
    SQLConfiguration m_configuration;
    std::shared_ptr<State> m_state;
};

} // namespace vorn::platform
