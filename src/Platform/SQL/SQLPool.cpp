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
#include <optional>
#include <system_error>

namespace vorn::platform {

namespace {

namespace fs = std::filesystem;

// One connection, used by whoever holds its lease: one caller at a time, in the order they
// asked for it.
struct Slot {
    Slot(const asio::any_io_executor& executor, std::size_t n)
        : strand(makeStrand(executor)), number(n) {}

    Strand strand;      // runs the work of a caller that is not on the pool itself
    std::size_t number; // a reader's number in its label
    std::unique_ptr<SQLConnection> connection; // opened by the first lease holder that needs it
};

// Connections of one kind and the callers waiting for one. A free connection is taken at once,
// without a hop; a caller only queues when all are leased.
struct Slots {
    explicit Slots(std::size_t c) : capacity(c) {}

    // A free or newly made slot, or null when all `capacity` are leased.
    Slot* take(const asio::any_io_executor& executor) {
        if (!free.empty()) {
            Slot* slot = free.back();
            free.pop_back();
            return slot;
        }
        if (all.size() >= capacity) return nullptr;
        all.push_back(std::make_unique<Slot>(executor, all.size() + 1));
        return all.back().get();
    }

    // Hands the slot to the first caller still waiting, else back to the free list.
    void give(Slot* slot) {
        std::lock_guard lock(mutex);
        while (!waiters.empty()) {
            auto waiter = std::move(waiters.front());
            waiters.pop_front();
            if (waiter.resume(slot)) return; // false: that caller was cancelled meanwhile
        }
        free.push_back(slot);
    }

    const std::size_t capacity;
    std::mutex mutex;
    std::vector<std::unique_ptr<Slot>> all;  // guarded by mutex; never shrinks
    std::vector<Slot*> free;                 // guarded by mutex; empty while anyone waits
    std::deque<Continuation<Slot*>> waiters; // guarded by mutex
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
        : path(std::move(p)), configuration(std::move(c)), executor(std::move(e)), writers(1),
          readers(configuration.maximumReaderCount) {}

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

    Slots writers;                  // the one writer
    std::vector<SQLChange> pending; // by the writer's lease holder only
    bool collecting = false;        // by the writer's lease holder only
    Slots readers;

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

void onWriter(SQLPool::State& state, Slot& slot, const std::function<void(SQLConnection&)>& work,
              bool transaction) {
    SQLConnection& db = *slot.connection;
    if (!transaction) {
        work(db);
        if (db.isInTransaction()) {
            rollbackQuietly(db);
            throw SQLError(SQLITE_MISUSE, "The work on the writer left a transaction open");
        }
        return;
    }
    state.pending.clear();
    state.collecting = state.hasObservers();
    // IMMEDIATE takes the write lock now, so a busy file fails here, before the body has run.
    db.execute("BEGIN IMMEDIATE");
    try {
        work(db);
        db.execute("COMMIT");
    } catch (...) {
        rollbackQuietly(db);
        state.pending.clear();
        state.collecting = false;
        throw;
    }
    state.collecting = false;
    if (state.pending.empty()) return;
    const auto changes = std::move(state.pending);
    state.pending.clear();
    state.notify(changes);
}

void onReader(SQLPool::State& state, Slot& slot, const std::function<void(SQLConnection&)>& work) {
    if (!slot.connection)
        slot.connection =
            std::make_unique<SQLConnection>(state.path, state.readerOptions(slot.number));
    SQLConnection& db = *slot.connection;
    db.execute("BEGIN DEFERRED");
    try {
        work(db);
        db.execute("COMMIT");
    } catch (...) {
        rollbackQuietly(db);
        throw;
    }
}

asio::awaitable<void> onStrand(std::function<void()> body) {
    body();
    co_return;
}

// Waits for a connection of the kind; the lease handed out is the caller's alone.
asio::awaitable<Slot*> lease(std::shared_ptr<SQLPool::State> state, Slots& slots) {
    {
        std::lock_guard lock(slots.mutex);
        if (Slot* slot = slots.take(state->executor)) co_return slot;
    }
    // Every connection is leased: queue, unless one came free since the look above.
    auto start = [state, &slots](Continuation<Slot*> continuation) {
        std::lock_guard lock(slots.mutex);
        if (Slot* slot = slots.take(state->executor))
            continuation.resume(slot);
        else
            slots.waiters.push_back(std::move(continuation));
    };
    co_return co_await withContinuation<Slot*>(std::move(start));
}

struct Lease {
    Lease(Slots& s, Slot* l) : slots(s), slot(l) {}
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    ~Lease() { slots.give(slot); }

    Slots& slots;
    Slot* slot;
};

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
    Slot* writer = m_state->writers.take(m_state->executor);
    try {
        writer->connection = std::make_unique<SQLConnection>(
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
    sqlite3_update_hook(writer->connection->handle(), recordChange, m_state.get());
    m_state->writers.free.push_back(writer);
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
    const bool reading = access == Access::readTransaction;
    Slots& slots = reading ? state->readers : state->writers;
    Slot* slot = co_await lease(state, slots);
    std::optional<Lease> held(std::in_place, slots, slot);
    std::function<void()> body = [&] {
        // The next caller gets the connection as soon as the work ends, not once this caller has
        // resumed, which on a busy executor may be much later.
        const struct Release {
            std::optional<Lease>& held;
            ~Release() { held.reset(); }
        } release{held};
        if (reading)
            onReader(*state, *slot, work);
        else
            onWriter(*state, *slot, work, access == Access::writeTransaction);
    };
    // A caller already on the pool runs the blocking calls itself: hopping to another of the
    // pool's threads and back would block one of them all the same, and two thread wake-ups
    // cost more than a short transaction. Anyone else (the main executor, a strand) hands them
    // to the pool.
    const auto here = co_await asio::this_coro::executor;
    if (here == state->executor) {
        checkCancellation(co_await asio::this_coro::cancellation_state);
        body();
    } else {
        co_await runOn(slot->strand, onStrand(std::move(body)));
    }
}

} // namespace vorn::platform
