// The Library's housekeeping and collection edits at scale: retention over 100k items with 10k
// of them over the byte budget; the orphan sweep over 100k item files beside `find` over the
// same tree; and reordering a collection of 10k entries.
#include "Platform/Concurrency/BlockingWait.hpp"
#include "Platform/Concurrency/WorkPool.hpp"
#include "Platform/SQL/SQLConnection.hpp"
#include "VornCore/SecureRandom.hpp"
#include "VornLibrary/CaptureLibrary.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace vorn;
namespace fs = std::filesystem;

namespace {

constexpr std::int64_t itemCount = 100'000;
constexpr std::int64_t overBudget = 10'000;
constexpr std::int64_t entryCount = 10'000;
const Date benchNow{std::chrono::seconds(1'780'000'000)};

class ScratchLibrary {
public:
    ScratchLibrary() {
        std::string pattern = (fs::temp_directory_path() / "kivvo-library-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        m_folder = pattern;
        library = std::make_unique<CaptureLibrary>(m_folder / "Library", pool.executor(),
                                                   LibraryThumbnailMaker{});
    }
    ~ScratchLibrary() {
        library.reset();
        fs::remove_all(m_folder);
    }

    template <class T>
    T wait(asio::awaitable<T> operation) {
        return platform::blockingWait(pool.executor(), std::move(operation));
    }

    // Rows only, each one byte, the oldest first; ids returned in that order.
    std::vector<std::string> insertItems(std::int64_t count, bool withFiles = false) {
        std::vector<std::string> ids;
        ids.reserve(static_cast<std::size_t>(count));
        for (std::int64_t i = 0; i < count; ++i) ids.push_back(SecureRandom::uuid());
        const auto folder = library->directory();
        auto body = [&](platform::SQLConnection& db) {
            for (std::int64_t i = 0; i < count; ++i) {
                const auto path = "Items/2026/03/" + ids[static_cast<std::size_t>(i)] + ".png";
                db.execute("INSERT INTO item (id, kind, file_path, created_at, updated_at, "
                           "byte_size, ocr_state) VALUES (?, 'screenshot', ?, ?, ?, 1, 'done')",
                           ids[static_cast<std::size_t>(i)], path, 1'700'000'000.0 + i,
                           1'700'000'000.0 + i);
            }
        };
        wait(library->write(body));
        if (withFiles) {
            fs::create_directories(folder / "Items/2026/03");
            for (const auto& id : ids) std::ofstream(folder / ("Items/2026/03/" + id + ".png"));
        }
        return ids;
    }

    platform::WorkPool pool{4};
    std::unique_ptr<CaptureLibrary> library;

private:
    fs::path m_folder;
};

void pruneOverBudget(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        ScratchLibrary scratch;
        scratch.insertItems(itemCount);
        state.ResumeTiming();
        const auto report =
            scratch.wait(scratch.library->prune({std::nullopt, itemCount - overBudget}, benchNow));
        state.PauseTiming();
        if (static_cast<std::int64_t>(report.removedIDs.size()) != overBudget)
            state.SkipWithError("pruned the wrong number of items");
        state.ResumeTiming();
    }
}
BENCHMARK(pruneOverBudget)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

ScratchLibrary& sweptLibrary() {
    static ScratchLibrary scratch;
    static const bool filled = [] {
        // Half the files have rows; the rest are young orphans the grace period spares.
        scratch.insertItems(itemCount / 2, true);
        const auto folder = scratch.library->directory() / "Items/2026/04";
        fs::create_directories(folder);
        for (std::int64_t i = 0; i < itemCount / 2; ++i)
            std::ofstream(folder / (SecureRandom::uuid() + ".png"));
        return true;
    }();
    (void)filled;
    return scratch;
}

void sweepOrphans(benchmark::State& state) {
    auto& scratch = sweptLibrary();
    for (auto _ : state)
        benchmark::DoNotOptimize(scratch.wait(
            scratch.library->removeOrphanedFiles(600, std::chrono::system_clock::now())));
}
BENCHMARK(sweepOrphans)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void findOverTheSameTree(benchmark::State& state) {
    auto& scratch = sweptLibrary();
    const auto command = "cd '" + scratch.library->directory().string() +
                         "' && find Items Thumbnails Articles -type f > /dev/null 2>&1";
    for (auto _ : state) benchmark::DoNotOptimize(std::system(command.c_str()));
}
BENCHMARK(findOverTheSameTree)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void reorderCollection(benchmark::State& state) {
    ScratchLibrary scratch;
    auto ids = scratch.insertItems(entryCount);
    auto& library = *scratch.library;
    const auto collection =
        scratch.wait(library.createCollection("Bench", std::nullopt, LibraryActor::user()));
    scratch.wait(library.updateCollection(collection.id, {CollectionMutation::add(ids)},
                                          std::nullopt, LibraryActor::user()));
    for (auto _ : state) {
        std::reverse(ids.begin(), ids.end());
        benchmark::DoNotOptimize(scratch.wait(
            library.updateCollection(collection.id, {CollectionMutation::setOrder(ids)},
                                     std::nullopt, LibraryActor::user())));
    }
}
BENCHMARK(reorderCollection)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace
