#pragma once

#include <asio/awaitable.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

// One committed change of the Library. Item ids and collection ids are canonical upper-case
// UUID texts. A plain value: copy it and send it to any thread.
struct LibraryChange {
    // In declaration order, which is also the position hashing feeds first.
    enum class Kind {
        added,              // itemIDs
        updated,            // itemIDs: stored fields of existing items changed
        removed,            // itemIDs
        collectionsChanged, // no payload: a collection was created or deleted, or a batch ended
        collectionChanged,  // collectionID: name, note, entries or order changed
        collectionDeleted,  // collectionID
    };

    Kind kind = Kind::collectionsChanged;
    std::vector<std::string> itemIDs{};
    std::string collectionID{};

    static LibraryChange added(std::vector<std::string> ids) {
        return {Kind::added, std::move(ids)};
    }
    static LibraryChange updated(std::vector<std::string> ids) {
        return {Kind::updated, std::move(ids)};
    }
    static LibraryChange removed(std::vector<std::string> ids) {
        return {Kind::removed, std::move(ids)};
    }
    static LibraryChange collectionsChanged() { return {}; }
    static LibraryChange collectionChanged(std::string id) {
        return {Kind::collectionChanged, {}, std::move(id)};
    }
    static LibraryChange collectionDeleted(std::string id) {
        return {Kind::collectionDeleted, {}, std::move(id)};
    }

    // Lists compare element by element, in order.
    bool operator==(const LibraryChange&) const = default;
};

class LibraryChangeBroadcaster;

// One listener's notices, in the order they were sent. It keeps the newest 64 that the listener
// has not taken yet: a 65th drops the oldest, so a stalled listener never holds up the store.
// Dropping the stream stops it; nothing is sent to it afterwards. Move-only; one coroutine at a
// time may wait in next().
class LibraryChangeStream {
public:
    static constexpr std::size_t bufferLimit = 64;

    LibraryChangeStream(LibraryChangeStream&&) noexcept = default;
    // Stops the stream this one held before.
    LibraryChangeStream& operator=(LibraryChangeStream&& other) noexcept;
    ~LibraryChangeStream();

    // The next notice, waiting for one when none is buffered; none once the stream has ended
    // (its broadcaster is gone) and the buffer is empty. Cancelling the wait loses no notice.
    asio::awaitable<std::optional<LibraryChange>> next();

    struct State;
    struct Registry;

private:
    friend class LibraryChangeBroadcaster;
    LibraryChangeStream(std::shared_ptr<State> state, std::weak_ptr<Registry> registry,
                        std::uint64_t number);

    std::shared_ptr<State> m_state;
    std::weak_ptr<Registry> m_registry;
    std::uint64_t m_number = 0;
};

// Hands every notice to every open stream. send() and stream() may be called from any thread;
// neither waits for a listener. Releasing the broadcaster ends every open stream after what it
// has buffered.
class LibraryChangeBroadcaster {
public:
    LibraryChangeBroadcaster();
    ~LibraryChangeBroadcaster();
    LibraryChangeBroadcaster(const LibraryChangeBroadcaster&) = delete;
    LibraryChangeBroadcaster& operator=(const LibraryChangeBroadcaster&) = delete;

    void send(const LibraryChange& change);
    // Receives every notice sent after this call.
    LibraryChangeStream stream();
    std::size_t openStreamCount() const;

private:
    std::shared_ptr<LibraryChangeStream::Registry> m_registry;
};

} // namespace vorn

template <>
struct std::hash<vorn::LibraryChange> {
    std::size_t operator()(const vorn::LibraryChange& change) const noexcept;
};
