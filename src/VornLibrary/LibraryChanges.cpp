#include "VornLibrary/LibraryChanges.hpp"

#include "Platform/Concurrency/Continuation.hpp"
#include "VornCore/Hashing.hpp"

#include <deque>
#include <map>
#include <mutex>
#include <utility>

namespace vorn {

struct LibraryChangeStream::State {
    // Offers a notice; dropped once the stream has ended.
    void offer(const LibraryChange& change) {
        std::optional<platform::Continuation<void>> waiting;
        {
            std::lock_guard lock(mutex);
            if (finished) return;
            buffer.push_back(change);
            if (buffer.size() > bufferLimit) buffer.pop_front();
            waiting = std::exchange(waiter, std::nullopt);
        }
        // Outside the lock: resuming posts to the listener's executor.
        if (waiting) waiting->resume();
    }

    void finish() {
        std::optional<platform::Continuation<void>> waiting;
        {
            std::lock_guard lock(mutex);
            finished = true;
            waiting = std::exchange(waiter, std::nullopt);
        }
        if (waiting) waiting->resume();
    }

    std::mutex mutex;
    std::deque<LibraryChange> buffer;                   // guarded by mutex
    bool finished = false;                              // guarded by mutex
    std::optional<platform::Continuation<void>> waiter; // guarded by mutex
};

struct LibraryChangeStream::Registry {
    mutable std::mutex mutex;
    std::uint64_t nextNumber = 0;                                // guarded by mutex
    std::map<std::uint64_t, std::shared_ptr<State>> openStreams; // guarded by mutex
};

LibraryChangeStream::LibraryChangeStream(std::shared_ptr<State> state,
                                         std::weak_ptr<Registry> registry, std::uint64_t number)
    : m_state(std::move(state)), m_registry(std::move(registry)), m_number(number) {}

LibraryChangeStream::~LibraryChangeStream() {
    if (!m_state) return; // moved from
    if (auto registry = m_registry.lock()) {
        std::lock_guard lock(registry->mutex);
        registry->openStreams.erase(m_number);
    }
}

LibraryChangeStream& LibraryChangeStream::operator=(LibraryChangeStream&& other) noexcept {
    if (this == &other) return *this;
    LibraryChangeStream previous(std::move(*this));
    m_state = std::move(other.m_state);
    m_registry = std::move(other.m_registry);
    m_number = other.m_number;
    return *this;
}

asio::awaitable<std::optional<LibraryChange>> LibraryChangeStream::next() {
    auto state = m_state;
    for (;;) {
        {
            std::lock_guard lock(state->mutex);
            if (!state->buffer.empty()) {
                auto change = std::move(state->buffer.front());
                state->buffer.pop_front();
                co_return change;
            }
            if (state->finished) co_return std::nullopt;
        }
        auto start = [state](platform::Continuation<void> continuation) {
            {
                std::lock_guard lock(state->mutex);
                if (state->buffer.empty() && !state->finished) {
                    state->waiter = std::move(continuation);
                    return;
                }
            }
            continuation.resume();
        };
        co_await platform::withContinuation<void>(std::move(start));
    }
}

LibraryChangeBroadcaster::LibraryChangeBroadcaster()
    : m_registry(std::make_shared<LibraryChangeStream::Registry>()) {}

LibraryChangeBroadcaster::~LibraryChangeBroadcaster() {
    std::map<std::uint64_t, std::shared_ptr<LibraryChangeStream::State>> open;
    {
        std::lock_guard lock(m_registry->mutex);
        open.swap(m_registry->openStreams);
    }
    for (const auto& [number, state] : open) state->finish();
}

void LibraryChangeBroadcaster::send(const LibraryChange& change) {
    std::vector<std::shared_ptr<LibraryChangeStream::State>> open;
    {
        std::lock_guard lock(m_registry->mutex);
        open.reserve(m_registry->openStreams.size());
        for (const auto& [number, state] : m_registry->openStreams) open.push_back(state);
    }
    for (const auto& state : open) state->offer(change);
}

LibraryChangeStream LibraryChangeBroadcaster::stream() {
    auto state = std::make_shared<LibraryChangeStream::State>();
    std::lock_guard lock(m_registry->mutex);
    const auto number = m_registry->nextNumber++;
    m_registry->openStreams.emplace(number, state);
    return LibraryChangeStream(std::move(state), m_registry, number);
}

std::size_t LibraryChangeBroadcaster::openStreamCount() const {
    std::lock_guard lock(m_registry->mutex);
    return m_registry->openStreams.size();
}

} // namespace vorn

std::size_t
std::hash<vorn::LibraryChange>::operator()(const vorn::LibraryChange& change) const noexcept {
    std::size_t seed = std::hash<int>{}(static_cast<int>(change.kind));
    for (const auto& id : change.itemIDs) vorn::hashCombine(seed, std::hash<std::string>{}(id));
    if (!change.collectionID.empty())
        vorn::hashCombine(seed, std::hash<std::string>{}(change.collectionID));
    return seed;
}
