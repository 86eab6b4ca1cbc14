#include "VornApp/Agent/AgentOutputRegistry.hpp"

#include "VornApp/Agent/MemoryPressureSignal.hpp"

#include "VornAutomation/AgentCaptureStore.hpp"

#include "VornCore/Identity/VornLog.hpp"
#include "VornCore/Image/CompactImage.hpp"

#include <asio/post.hpp>
#include <spdlog/logger.h>

#include <algorithm>
#include <future>
#include <map>
#include <mutex>
#include <set>

namespace vorn {

namespace {

// The source may lie at most this many links above a descendant.
constexpr std::size_t maximumChainLength = 32;

spdlog::logger& log() {
    static const auto logger = VornLog::logger("VornApp");
    return *logger;
}

double secondsBetween(Date earlier, Date later) {
    return std::chrono::duration<double>(later - earlier).count();
}

} // namespace

struct AgentOutputRegistry::State {
    struct CacheEntry {
        std::optional<platform::Image> decoded;
        std::shared_ptr<CompactImage> compact;
        std::optional<std::vector<RecognizedText>> lines;
        CaptureMetadata metadata;
        PixelSize pixelSize;
        Date storedAt;
        std::int64_t generation = 0;

        std::int64_t estimatedBytes() const { return pixelSize.width * pixelSize.height * 4; }
    };

    State(Limits limits, std::optional<std::filesystem::path> fileURL, Clock now,
          asio::any_io_executor executor)
        : limits(limits), fileURL(std::move(fileURL)), now(std::move(now)),
          executor(std::move(executor)) {}

    const Limits limits;
    const std::optional<std::filesystem::path> fileURL;
    const Clock now;
    const asio::any_io_executor executor;

    std::mutex mutex;
    std::map<std::string, AgentOutput> records;                        // guarded by mutex
    std::map<std::string, CacheEntry> cache;                           // guarded by mutex
    std::map<std::string, std::shared_future<std::string>> promotions; // guarded by mutex
    std::int64_t nextGeneration = 0;                                   // guarded by mutex
    bool loaded = false;                                               // guarded by mutex

    // Each of these runs with the mutex held.
    void loadIfNeeded();
    void persist();
    void trimRecords();
    void trimCache();
    void trimCacheBytes();
    const CacheEntry* freshEntry(const std::string& id);
};

void AgentOutputRegistry::State::loadIfNeeded() {
    if (loaded) return;
    // Set first: a load that fails is never tried again by this registry.
    loaded = true;
    if (!fileURL) return;
    auto result = AgentOutputRecordsFile::read(*fileURL);
    using enum AgentOutputRecordsFile::ReadOutcome;
    if (result.outcome == notPrivate)
        log().error(
            "The agent output records file is not a private file; ignoring and removing it");
    if (result.outcome == undecodable)
        log().error("The agent output records were unreadable; starting empty");
    const Date clock = now();
    for (auto& record : result.records) {
        if (records.contains(record.id) || record.clientKey.empty()) continue;
        const double age = secondsBetween(record.createdAt, clock);
        // A few minutes ahead is a clock that moved back; further ahead is not a real record.
        if (age < -300 || age > limits.recordLifetime) continue;
        try {
            AgentCaptureStore::validateID(record.id);
        } catch (const std::exception&) {
            continue;
        }
        records.emplace(record.id, std::move(record));
    }
    trimRecords();
}

void AgentOutputRegistry::State::persist() {
    if (!fileURL) return;
    const Date clock = now();
    std::vector<AgentOutput> live;
    for (const auto& [id, record] : records)
        if (secondsBetween(record.createdAt, clock) <= limits.recordLifetime)
            live.push_back(record);
    try {
        AgentOutputRecordsFile::write(*fileURL, std::move(live));
    } catch (const std::exception&) {
        log().error("Could not save the agent output records");
    }
}

void AgentOutputRegistry::State::trimRecords() {
    const Date clock = now();
    std::erase_if(records, [&](const auto& entry) {
        return secondsBetween(entry.second.createdAt, clock) > limits.recordLifetime;
    });
    if (static_cast<std::int64_t>(records.size()) <= limits.maxRecords) return;
    std::vector<std::pair<Date, std::string>> byAge;
    for (const auto& [id, record] : records) byAge.emplace_back(record.createdAt, id);
    std::sort(byAge.begin(), byAge.end());
    const auto excess = records.size() - static_cast<std::size_t>(limits.maxRecords);
    for (std::size_t i = 0; i < excess; ++i) records.erase(byAge[i].second);
}

namespace {

template <class Cache>
std::vector<std::string> idsByGeneration(const Cache& cache) {
    std::vector<std::pair<std::int64_t, std::string>> order;
    for (const auto& [id, entry] : cache) order.emplace_back(entry.generation, id);
    std::sort(order.begin(), order.end());
    std::vector<std::string> ids;
    for (auto& [generation, id] : order) ids.push_back(std::move(id));
    return ids;
}

} // namespace

void AgentOutputRegistry::State::trimCache() {
    const Date clock = now();
    std::erase_if(cache, [&](const auto& entry) {
        return secondsBetween(entry.second.storedAt, clock) > limits.cacheLifetime;
    });
    if (static_cast<std::int64_t>(cache.size()) <= limits.maxCachedImages) return;
    const auto ids = idsByGeneration(cache);
    const auto excess = cache.size() - static_cast<std::size_t>(limits.maxCachedImages);
    for (std::size_t i = 0; i < excess; ++i) cache.erase(ids[i]);
}

void AgentOutputRegistry::State::trimCacheBytes() {
    std::int64_t total = 0;
    for (const auto& [id, entry] : cache) total += entry.estimatedBytes();
    for (const auto& id : idsByGeneration(cache)) {
        if (total <= limits.maxCachedBytes) break;
        total -= cache.at(id).estimatedBytes();
        cache.erase(id);
    }
}

const AgentOutputRegistry::State::CacheEntry*
AgentOutputRegistry::State::freshEntry(const std::string& id) {
    const auto found = cache.find(id);
    if (found == cache.end()) return nullptr;
    if (secondsBetween(found->second.storedAt, now()) > limits.cacheLifetime) {
        cache.erase(found);
        return nullptr;
    }
    return &found->second;
}

AgentOutputRegistry::AgentOutputRegistry(Limits limits,
                                         std::optional<std::filesystem::path> fileURL, Clock now,
                                         asio::any_io_executor compactionExecutor,
                                         MemoryPressureSignal* pressure)
    : m_state(std::make_shared<State>(limits, std::move(fileURL), std::move(now),
                                      std::move(compactionExecutor))) {
    if (pressure == nullptr) return;
    m_pressureToken = pressure->observe([weak = std::weak_ptr<State>(m_state)] {
        if (const auto state = weak.lock()) {
            const std::lock_guard lock(state->mutex);
            state->cache.clear();
        }
    });
}

AgentOutputRegistry::~AgentOutputRegistry() = default;

void AgentOutputRegistry::record(AgentOutput output,
                                 std::optional<AgentFullResolution> fullResolution) {
    State& state = *m_state;
    const std::lock_guard lock(state.mutex);
    state.loadIfNeeded();
    const std::string id = output.id;
    state.records.insert_or_assign(id, std::move(output));
    if (fullResolution) {
        const PixelSize size{fullResolution->image.width(), fullResolution->image.height()};
        if (size.width * size.height * 4 <= state.limits.maxCachedBytes) {
            const std::int64_t generation = state.nextGeneration++;
            state.cache.insert_or_assign(
                id, State::CacheEntry{.decoded = fullResolution->image,
                                      .compact = nullptr,
                                      .lines = std::move(fullResolution->lines),
                                      .metadata = std::move(fullResolution->metadata),
                                      .pixelSize = size,
                                      .storedAt = state.now(),
                                      .generation = generation});
            state.trimCache();
            state.trimCacheBytes();
            if (state.cache.contains(id)) {
                // Packed outside the lock; only a still-current entry takes the result.
                asio::post(state.executor, [weak = std::weak_ptr<State>(m_state), id, generation,
                                            image = fullResolution->image] {
                    auto compact = CompactImage::make(image);
                    const auto alive = weak.lock();
                    if (!alive || !compact) return;
                    const std::lock_guard relock(alive->mutex);
                    const auto entry = alive->cache.find(id);
                    if (entry == alive->cache.end() || entry->second.generation != generation)
                        return;
                    entry->second.compact = std::move(compact);
                    entry->second.decoded.reset();
                });
            }
        }
    }
    state.trimRecords();
    state.persist();
}

std::optional<AgentOutput> AgentOutputRegistry::output(const std::string& id) {
    State& state = *m_state;
    const std::lock_guard lock(state.mutex);
    state.loadIfNeeded();
    const auto found = state.records.find(id);
    if (found == state.records.end()) return std::nullopt;
    if (secondsBetween(found->second.createdAt, state.now()) > state.limits.recordLifetime)
        return std::nullopt;
    return found->second;
}

std::optional<AgentFullResolution> AgentOutputRegistry::fullResolution(const std::string& id) {
    State& state = *m_state;
    std::optional<platform::Image> decoded;
    std::shared_ptr<CompactImage> compact;
    std::optional<std::vector<RecognizedText>> lines;
    std::optional<CaptureMetadata> metadata;
    std::int64_t generation = 0;
    {
        const std::lock_guard lock(state.mutex);
        const auto* entry = state.freshEntry(id);
        if (entry == nullptr) return std::nullopt;
        decoded = entry->decoded;
        compact = entry->compact;
        lines = entry->lines;
        metadata = entry->metadata;
        generation = entry->generation;
    }
    // Unpacking runs outside the lock so other calls go on meanwhile.
    if (!decoded && compact) decoded = compact->image();
    if (decoded) return AgentFullResolution{std::move(*decoded), std::move(lines), *metadata};
    const std::lock_guard lock(state.mutex);
    if (const auto entry = state.cache.find(id);
        entry != state.cache.end() && entry->second.generation == generation)
        state.cache.erase(entry);
    return std::nullopt;
}

void AgentOutputRegistry::markPromoted(const std::string& id, const std::string& itemID) {
    State& state = *m_state;
    const std::lock_guard lock(state.mutex);
    state.loadIfNeeded();
    const auto found = state.records.find(id);
    if (found == state.records.end()) return;
    found->second.promotedItemID = itemID;
    state.persist();
}

std::vector<AgentOutputRegistry::PromotedDescendant>
AgentOutputRegistry::promotedDescendants(const std::string& sourceID,
                                         const std::string& clientKey) {
    State& state = *m_state;
    const std::lock_guard lock(state.mutex);
    state.loadIfNeeded();
    const Date clock = state.now();
    auto live = [&](const AgentOutput& record) {
        return secondsBetween(record.createdAt, clock) <= state.limits.recordLifetime;
    };
    std::vector<PromotedDescendant> found;
    for (const auto& [id, record] : state.records) {
        if (!live(record) || id == sourceID || record.clientKey != clientKey ||
            !record.promotedItemID)
            continue;
        std::set<std::string> visited{id};
        std::vector<std::string> nearer;
        std::optional<std::string> current = record.sourceID;
        while (current) {
            if (visited.size() > maximumChainLength) break;
            if (!visited.insert(*current).second) break; // a cycle
            if (*current == sourceID) {
                found.push_back({.output = record,
                                 .itemID = *record.promotedItemID,
                                 .nearer = std::move(nearer)});
                break;
            }
            const auto parent = state.records.find(*current);
            if (parent == state.records.end() || !live(parent->second)) break;
            if (parent->second.promotedItemID) nearer.push_back(*parent->second.promotedItemID);
            current = parent->second.sourceID;
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.output.createdAt < b.output.createdAt;
    });
    return found;
}

std::string AgentOutputRegistry::promotion(const std::string& key,
                                           const std::function<std::string()>& work) {
    State& state = *m_state;
    std::promise<std::string> promise;
    {
        std::unique_lock lock(state.mutex);
        if (const auto running = state.promotions.find(key); running != state.promotions.end()) {
            auto shared = running->second;
            lock.unlock();
            return shared.get();
        }
        state.promotions.emplace(key, promise.get_future().share());
    }
    std::exception_ptr failure;
    std::string itemID;
    try {
        itemID = work();
    } catch (...) {
        failure = std::current_exception();
    }
    {
        // Removed before the waiters wake, so a caller after them starts afresh.
        const std::lock_guard lock(state.mutex);
        state.promotions.erase(key);
    }
    if (failure) {
        promise.set_exception(failure);
        std::rethrow_exception(failure);
    }
    promise.set_value(itemID);
    return itemID;
}

void AgentOutputRegistry::emptyCache() {
    const std::lock_guard lock(m_state->mutex);
    m_state->cache.clear();
}

} // namespace vorn
