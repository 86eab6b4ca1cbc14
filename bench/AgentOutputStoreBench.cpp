// Reading agent-named sources through the source path policy against `cat` into /dev/null on
// the same files, and record lookups in a full output registry.
#include "VornApp/Agent/AgentOutputRegistry.hpp"
#include "VornAutomation/SourcePathPolicy.hpp"

#include "Platform/Concurrency/ManualExecutor.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vorn {
namespace {

namespace fs = std::filesystem;

// A folder under the temporary folder with a 512 MiB file of real (not sparse) bytes and a
// package of 200 files, made once per process and removed at exit.
struct Fixture {
    fs::path folder;
    fs::path bigFile;
    fs::path package;

    Fixture() {
        std::string pattern = (fs::temp_directory_path() / "kivvo-bench-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        bigFile = folder / "big.raw";
        std::vector<char> chunk(1 << 20);
        for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<char>(i * 131);
        std::ofstream out(bigFile, std::ios::binary);
        for (int i = 0; i < 512; ++i)
            out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        out.close();
        package = folder / "doc.kivvo";
        fs::create_directories(package / "assets");
        std::ofstream(package / "document.json") << std::string(64 * 1024, ' ');
        std::ofstream(package / "original.png", std::ios::binary)
            .write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        for (int i = 0; i < 198; ++i)
            std::ofstream(package / "assets" / ("asset" + std::to_string(i) + ".png"),
                          std::ios::binary)
                .write(chunk.data(), 64 * 1024);
    }
    ~Fixture() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
};

Fixture& fixture() {
    static Fixture shared;
    return shared;
}

void runCat(const std::string& arguments) {
    if (std::system(("cat " + arguments + " > /dev/null").c_str()) != 0) std::abort();
}

void BM_OpenSourceLargeFile(benchmark::State& state) {
    const SourcePathPolicy policy{.allowedRoots = std::vector<fs::path>{fixture().folder}};
    for (auto _ : state) {
        auto source = policy.openSource(fixture().bigFile.string(), std::nullopt);
        benchmark::DoNotOptimize(source);
    }
    state.SetBytesProcessed(state.iterations() * SourcePathPolicy::maxSourceBytes);
}
BENCHMARK(BM_OpenSourceLargeFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CatLargeFile(benchmark::State& state) {
    for (auto _ : state) runCat(fixture().bigFile.string());
    state.SetBytesProcessed(state.iterations() * SourcePathPolicy::maxSourceBytes);
}
BENCHMARK(BM_CatLargeFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenSourcePackage(benchmark::State& state) {
    const SourcePathPolicy policy{.allowedRoots = std::vector<fs::path>{fixture().folder}};
    for (auto _ : state) {
        auto source = policy.openSource(fixture().package.string(), std::nullopt);
        benchmark::DoNotOptimize(source);
    }
}
BENCHMARK(BM_OpenSourcePackage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CatPackage(benchmark::State& state) {
    const std::string files =
        fixture().package.string() + "/*.* " + fixture().package.string() + "/assets/*";
    for (auto _ : state) runCat(files);
}
BENCHMARK(BM_CatPackage)->Unit(benchmark::kMillisecond)->UseRealTime();

// One lookup at a time among 1,024 live records, reporting the 99th percentile.
void BM_RegistryLookup(benchmark::State& state) {
    platform::ManualExecutor executor;
    const Date now = std::chrono::system_clock::now();
    AgentOutputRegistry registry(
        {}, std::nullopt, [now] { return now; }, executor.executor());
    for (int i = 0; i < 1024; ++i)
        registry.record({.id = "capture-" + std::to_string(i), .clientKey = "c", .createdAt = now},
                        std::nullopt);
    std::vector<double> micros;
    int next = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        auto found = registry.output("capture-" + std::to_string(next++ % 1024));
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(found);
        micros.push_back(std::chrono::duration<double, std::micro>(end - begin).count());
    }
    std::sort(micros.begin(), micros.end());
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
}
BENCHMARK(BM_RegistryLookup);

} // namespace
} // namespace vorn
