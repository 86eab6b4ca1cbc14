#include "Platform/SQL/SQLPool.hpp"

#include "Platform/Concurrency/Continuation.hpp"
#include "Platform/Concurrency/Strand.hpp"
#include "Platform/SQL/SQLError.hpp"

#include <sqlite3.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <mutex>
#include <system_error>

namespace vorn::platform {

namespace {

namespace fs = std::filesystem;

struct Slot {
    explicit Slot(const asio::any_io_executor& executor) : strand(makeStrand(executor)) {}

    Strand strand;                             // the connection is used on this strand only
    std::unique_ptr<SQLConnection> connection; // opened on the strand when first needed
};

// Creates the folder and its missing parents with 0700, oldest first; returns those it made.
std::vector<fs::path> createMissingFolders(const fs::path& folder) {
    std::vector<fs::path> created;
    fs::path current;
    for (const auto& part : folder) {
        current /= part;
        std::error_code error;
        const auto status = fs::status(current, error);
        if (fs::exists(status)) {
            if (!fs::is_directory(status))
                throw fs::filesystem_error("Cannot create the database's folder", current,
                                           std::make_error_code(std::errc::not_a_directory));
            continue;
        }
        if (::mkdir(current.c_str(), 0700) != 0 && errno != EEXIST)
            throw fs::filesystem_error("Cannot create the database's folder", current,
                                       std::error_code(errno, std::generic_category()));
        created.push_back(current);
    }
    return created;
}

// The database and the side files SQLite may make beside it.
std::vector<fs::path> databaseFiles(const fs::path& file) {
    return {file, fs::path(file.string() + "-wal"), fs::path(file.string() + "-shm"),
            fs::path(file.string() + "-journal")};
}

void rollbackQuietly(SQLConnection& db) {
    // An error may have ended the transaction already; then there is nothing to undo.
    if (!db.isInTransaction()) return;
    try {
        db.execute("ROLLBACK");
    } catch (const SQLError&) {
        // The transaction's own error is the one worth reporting.
    }
}

} // namespace

struct SQLPool::State {
    State(fs::path p, SQLConfiguration c, asio::any_io_executor e)
        : path(std::move(p)), configuration(std::move(c)), executor(std::move(e)),
          writer(executor) {}

    SQLConnectionOptions readerOptions(std::size_t number) const {
        return {.label = configuration.label + ".reader." + std::to_string(number),
                .foreignKeys = configuration.foreignKeys,
                .busyTimeout = configuration.busyTimeout,
                .create = false,
                .writeAhead = false,
                .queryOnly = true,
                .prepare = configuration.prepareConnection};
    }

    bool hasObservers() {
        std::lock_guard lock(observersMutex);
        std::erase_if(observers, [](const auto& weak) { return weak.expired(); });
        return !observers.empty();
    }

    void notify(const std::vector<SQLChange>& changes) {
        std::vector<std::shared_ptr<CommitObserver>> live;
        {
            std::lock_guard lock(observersMutex);
            for (const auto& weak : observers)
                if (auto observer = weak.lock()) live.push_back(std::move(observer));
        }
        for (const auto& observer : live) (*observer)(changes);
    }

    const fs::path path;
    const SQLConfiguration configuration;
    const asio::any_io_executor executor;

    Slot writer;
    std::vector<SQLChange> pending; // on the writer's strand only
    bool collecting = false;        // on the writer's strand only

    std::mutex readersMutex;
    std::vector<std::unique_ptr<Slot>> readers;    // guarded by readersMutex; never shrinks
    std::vector<Slot*> freeReaders;                // guarded by readersMutex
    std::deque<Continuation<Slot*>> readerWaiters; // guarded by readersMutex

    std::mutex observersMutex;
    std::vector<std::weak_ptr<CommitObserver>> observers; // guarded by observersMutex
};

namespace {

void recordChange(void* context, int operation, const char* database, const char* table,
                  sqlite3_int64 rowID) {
    auto& state = *static_cast<SQLPool::State*>(context);
    if (!state.collecting || std::strcmp(database, "main") != 0) return;
    const auto kind = operation == SQLITE_INSERT   ? SQLChange::Kind::insert
                      : operation == SQLITE_UPDATE ? SQLChange::Kind::update
                                                   : SQLChange::Kind::remove;
    state.pending.push_back({kind, table, rowID});
}

asio::awaitable<void> onWriter(std::shared_ptr<SQLPool::State> state,
                               std::function<void(SQLConnection&)> work, bool transaction) {
    SQLConnection& db = *state->writer.connection;
    if (!transaction) {
        work(db);
        if (db.isInTransaction()) {
            rollbackQuietly(db);
            throw SQLError(SQLITE_MISUSE, "The work on the writer left a transaction open");
        }
        co_return;
    }
    state->pending.clear();
    state->collecting = state->hasObservers();
    // IMMEDIATE takes the write lock now, so a busy file fails here, before the body has run.
    db.execute("BEGIN IMMEDIATE");
    try {
        work(db);
        db.execute("COMMIT");
    } catch (...) {
        rollbackQuietly(db);
        state->pending.clear();
        state->collecting = false;
        throw;
    }
    state->collecting = false;
    if (state->pending.empty()) co_return;
    const auto changes = std::move(state->pending);
    state->pending.clear();
    state->notify(changes);
}

asio::awaitable<void> onReader(std::shared_ptr<SQLPool::State> state, Slot* slot,
                               std::size_t number, std::function<void(SQLConnection&)> work) {
    if (!slot->connection)
        slot->connection =
            std::make_unique<SQLConnection>(state->path, state->readerOptions(number));
    SQLConnection& db = *slot->connection;
    db.execute("BEGIN DEFERRED");
    try {
        work(db);
        db.execute("COMMIT");
    } catch (...) {
        rollbackQuietly(db);
        throw;
    }
    co_return;
}

// Hands the reader back: to the first caller still waiting, else to the free list.
void releaseReader(SQLPool::State& state, Slot* slot) {
    std::lock_guard lock(state.readersMutex);
    while (!state.readerWaiters.empty()) {
        auto waiter = std::move(state.readerWaiters.front());
        state.readerWaiters.pop_front();
        if (waiter.resume(slot)) return; // false: that caller was cancelled meanwhile
    }
    state.freeReaders.push_back(slot);
}

struct ReaderLease {
    ReaderLease(std::shared_ptr<SQLPool::State> s, Slot* r) : state(std::move(s)), slot(r) {}
    ReaderLease(const ReaderLease&) = delete;
    ReaderLease& operator=(const ReaderLease&) = delete;
    ~ReaderLease() { releaseReader(*state, slot); }

    std::shared_ptr<SQLPool::State> state;
    Slot* slot;
};

std::size_t readerNumber(const SQLPool::State& state, const Slot* slot) {
    for (std::size_t i = 0; i < state.readers.size(); ++i)
        if (state.readers[i].get() == slot) return i + 1;
    return 0;
}

} // namespace

SQLPool::SQLPool(fs::path file, SQLConfiguration configuration, asio::any_io_executor executor)
    : m_path(std::move(file)), m_configuration(std::move(configuration)) {
    if (m_configuration.maximumReaderCount == 0)
        throw std::invalid_argument("An SQL pool needs at least one reader");
    std::vector<bool> existed;
    for (const auto& path : databaseFiles(m_path)) existed.push_back(fs::exists(path));
    const auto createdFolders = m_path.has_parent_path()
                                    ? createMissingFolders(m_path.parent_path())
                                    : std::vector<fs::path>{};
    m_state = std::make_shared<State>(m_path, m_configuration, std::move(executor));
    try {
        m_state->writer.connection = std::make_unique<SQLConnection>(
            m_path, SQLConnectionOptions{.label = m_configuration.label + ".writer",
                                         .foreignKeys = m_configuration.foreignKeys,
                                         .busyTimeout = m_configuration.busyTimeout,
                                         .create = true,
                                         .writeAhead = true,
                                         .queryOnly = false,
                                         .prepare = m_configuration.prepareConnection});
    } catch (...) {
        // Leave the disk as it was: no empty database, side file or folder from this attempt.
        const auto files = databaseFiles(m_path);
        std::error_code ignored;
        for (std::size_t i = 0; i < files.size(); ++i)
            if (!existed[i]) fs::remove(files[i], ignored);
        for (auto folder = createdFolders.rbegin(); folder != createdFolders.rend(); ++folder)
            fs::remove(*folder, ignored);
        throw;
    }
    sqlite3_update_hook(m_state->writer.connection->handle(), recordChange, m_state.get());
}

SQLPool::~SQLPool() = default;

std::shared_ptr<void> SQLPool::observeCommits(CommitObserver observer) {
    auto shared = std::make_shared<CommitObserver>(std::move(observer));
    std::lock_guard lock(m_state->observersMutex);
    m_state->observers.push_back(shared);
    return shared;
}

asio::awaitable<void> SQLPool::run(std::function<void(SQLConnection&)> work, Access access) {
    auto state = m_state;
    if (access != Access::readTransaction) {
        co_await runOn(state->writer.strand,
                       onWriter(state, std::move(work), access == Access::writeTransaction));
        co_return;
    }
    auto start = [state](Continuation<Slot*> continuation) {
        std::lock_guard lock(state->readersMutex);
        if (!state->freeReaders.empty()) {
            Slot* slot = state->freeReaders.back();
            state->freeReaders.pop_back();
            continuation.resume(slot);
        } else if (state->readers.size() < state->configuration.maximumReaderCount) {
            state->readers.push_back(std::make_unique<Slot>(state->executor));
            continuation.resume(state->readers.back().get());
        } else {
            state->readerWaiters.push_back(std::move(continuation));
        }
    };
    Slot* slot = co_await withContinuation<Slot*>(std::move(start));
    ReaderLease lease(state, slot);
    std::size_t number = 0;
    {
        std::lock_guard lock(state->readersMutex);
        number = readerNumber(*state, slot);
    }
    co_await runOn(slot->strand, onReader(state, slot, number, std::move(work)));
}

} // namespace vorn::platform
