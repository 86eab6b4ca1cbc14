// Offline article reading of a rendered 1280×12000 page of about 600 lines: single-page reading
// of lines already recognised, the whole reading with recognition, and the `tesseract` command
// on the same PNG file for scale. Each figure is wall-clock time.
#include "Platform/Concurrency/BlockingWait.hpp"
#include "Platform/Concurrency/WorkPool.hpp"
#include "Platform/ImageIO/ImageIO.hpp"
#include "VornVision/Article/ArticleSinglePage.hpp"
#include "VornVision/Text/RenderedText.hpp"
#include "VornVision/Text/TallImageTiling.hpp"
#include "VornVision/Text/TextRecognizer.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

using namespace vorn;
using platform::Color;
using testing::Band;

std::vector<Band> articleBands() {
    static constexpr std::array topics{"rivers", "bridges", "shelters", "gauges", "forecasts"};
    std::vector<Band> bands{
        {Color::grey(1), Color::grey(0.1), 28, {"Floods reach the old town after a week of rain"}},
        {Color::grey(1), Color::grey(0.35), 12, {"By Jane Doe | March 3, 2024"}}};
    for (int band = 0; band < 9; ++band) {
        std::vector<std::string> lines;
        for (int i = 0; i < 64; ++i)
            lines.push_back(fmt::format("Line {} of part {} tells how the town watched its {} "
                                        "through the long wet week of March",
                                        i + 1, band + 1, topics[static_cast<std::size_t>(i) % 5]));
        bands.push_back({Color::grey(1), Color::grey(0.1), 12, std::move(lines)});
    }
    return bands;
}

struct Page {
    std::string path;
    platform::Image image;
    std::vector<RecognizedText> lines;
};

platform::WorkPool& pool() {
    static platform::WorkPool made(4);
    return made;
}

std::shared_ptr<const TextRecognizer> recognizer() {
    static const auto made = std::make_shared<const TextRecognizer>(
        VisionCall::defaultTimeout, TallImageTiling::wideImageThreshold);
    return made;
}

const Page& page() {
    static const Page made = [] {
        Page p{(std::filesystem::temp_directory_path() /
                fmt::format("kivvo-article-bench-{}.png", ::getpid()))
                   .string(),
               testing::renderBands(1280, articleBands(), 12000),
               {}};
        const auto bytes = platform::encodeImage(
            p.image, {.typeIdentifier = "public.png", .dpi = 72, .quality = {}, .metadata = {}});
        std::ofstream(p.path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        p.lines = platform::blockingWait(pool().executor(),
                                         TallImageTiling::recognize(p.image, recognizer(), {}));
        return p;
    }();
    return made;
}

void readingAfterRecognition(benchmark::State& state) {
    const auto& input = page();
    std::int64_t words = 0;
    for (auto _ : state) {
        const auto result =
            ArticleSinglePage::read(input.image, input.lines, ArticleSource::generic(), {}, false);
        words = result.draft.keptWordCount();
    }
    state.counters["lines"] = static_cast<double>(input.lines.size());
    state.counters["words"] = static_cast<double>(words);
}

void recognitionAlone(benchmark::State& state) {
    const auto& input = page();
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::blockingWait(
            pool().executor(), TallImageTiling::recognize(input.image, recognizer(), {})));
}

void wholeOfflineReading(benchmark::State& state) {
    const auto& input = page();
    for (auto _ : state) {
        const auto lines = platform::blockingWait(
            pool().executor(), TallImageTiling::recognize(input.image, recognizer(), {}));
        benchmark::DoNotOptimize(
            ArticleSinglePage::read(input.image, lines, ArticleSource::generic(), {}, false));
    }
}

void tesseractCommand(benchmark::State& state) {
    const auto& input = page();
    for (auto _ : state) {
        const auto line =
            fmt::format("env -u OMP_THREAD_LIMIT tesseract '{}' - >/dev/null 2>&1", input.path);
        if (std::system(line.c_str()) != 0) {
            state.SkipWithError("tesseract failed or is not installed");
            return;
        }
    }
}

BENCHMARK(readingAfterRecognition)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(recognitionAlone)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(wholeOfflineReading)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(tesseractCommand)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    // The engine's OpenMP runtime reads its thread limit when the program loads, so the limit
    // must be in the environment before start: set it and start again.
    if (std::getenv("OMP_THREAD_LIMIT") == nullptr) {
        ::setenv("OMP_THREAD_LIMIT", "1", 1);
        ::execv("/proc/self/exe", argv);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove(page().path);
    return 0;
}
