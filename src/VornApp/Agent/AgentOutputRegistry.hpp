#pragma once

#include "VornApp/Agent/AgentOutput.hpp"

#include "VornCore/Capture/CaptureMetadata.hpp"
#include "VornVision/Text/RecognizedText.hpp"

#include "Platform/Image/Image.hpp"

#include <asio/any_io_executor.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

class MemoryPressureSignal;

// A full-resolution image behind a delivered result, with its recognised lines and provenance.
struct AgentFullResolution {
    platform::Image image;
    std::optional<std::vector<RecognizedText>> lines = std::nullopt;
    CaptureMetadata metadata;
};

// The app's single memory of the image results it handed to agents: their records for a day,
// kept in agent-outputs.json, a small cache of the full-resolution images behind the latest
// results, and the coordination of promotions into the Library (one per output at a time).
//
// One per agent server, shared by reference. Every call may come from any thread; the state is
// serialised by one lock, and the records file is written inside it, so when record() or
// markPromoted() returns the file has been written (or the failure logged). Packing an image
// into its compact form, unpacking it and a promotion's work run outside the lock. Nothing here
// reports a file problem to callers: it is logged and the registry goes on from memory.
class AgentOutputRegistry {
public:
    struct Limits {
        std::int64_t maxRecords = 1024;
        std::int64_t maxCachedImages = 2;
        std::int64_t maxCachedBytes = 268'435'456;
        double cacheLifetime = 900;     // seconds
        double recordLifetime = 86'400; // seconds
    };

    struct PromotedDescendant {
        AgentOutput output;
        std::string itemID; // the Library item the descendant was saved as
        // Library items of the saved outputs between it and the source, nearest to it first.
        std::vector<std::string> nearer{};
        bool operator==(const PromotedDescendant&) const = default;
    };

    using Clock = std::function<Date()>;

    // Touches no file: the first call that needs the records loads them once. Compactions are
    // posted to `compactionExecutor`; `pressure`, when given, empties the image cache on notice.
    AgentOutputRegistry(Limits limits, std::optional<std::filesystem::path> fileURL, Clock now,
                        asio::any_io_executor compactionExecutor,
                        MemoryPressureSignal* pressure = nullptr);
    ~AgentOutputRegistry();
    AgentOutputRegistry(const AgentOutputRegistry&) = delete;
    AgentOutputRegistry& operator=(const AgentOutputRegistry&) = delete;

    // Stores the record (replacing one of the same id) and caches the image when its estimate
    // (width × height × 4) fits the byte limit; trims; writes the file.
    void record(AgentOutput output, std::optional<AgentFullResolution> fullResolution);
    // The record while it is at most a record lifetime old. The client is not checked here.
    std::optional<AgentOutput> output(const std::string& id);
    // The cached image while it is at most a cache lifetime old; no load, no life extension.
    std::optional<AgentFullResolution> fullResolution(const std::string& id);
    // Remembers the Library item a result was saved as; an id without a record writes nothing.
    void markPromoted(const std::string& id, const std::string& itemID);
    // The live records of this client that were saved and descend from the source through at
    // most 32 source links, oldest first.
    std::vector<PromotedDescendant> promotedDescendants(const std::string& sourceID,
                                                        const std::string& clientKey);
    // Runs `work` once for concurrent callers with one key; every caller gets its item id or
    // its error. A caller after it ended starts the work again.
    std::string promotion(const std::string& key, const std::function<std::string()>& work);
    // Drops every cached image; records and promotions stay.
    void emptyCache();

    struct State;

private:
    std::shared_ptr<State> m_state;
    std::shared_ptr<void> m_pressureToken;
};

} // namespace vorn
