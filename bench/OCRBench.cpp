// Text recognition of a rendered 1920×1080 interface and a 1280×12000 page: our recogniser
// (engine objects loaded once, tiles read in parallel) beside the `tesseract` command on the same
// PNG files. Each figure is one wall-clock run; the character error rate is reported beside it.
#include "Platform/Concurrency/BlockingWait.hpp"
#include "Platform/Concurrency/WorkPool.hpp"
#include "Platform/ImageIO/ImageIO.hpp"
#include "VornVision/Text/RenderedText.hpp"
#include "VornVision/Text/TallImageTiling.hpp"
#include "VornVision/Text/TextLayout.hpp"
#include "VornVision/Text/TextRecognizer.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

using namespace vorn;
using platform::Color;
using testing::Band;

std::vector<Band> interfaceBands() {
    std::vector<std::string> body;
    for (int i = 1; i <= 18; ++i)
        body.push_back(fmt::format(
            "Invoice {} was sent to the customer on March {} and paid in full", 1000 + i, i));
    std::vector<std::string> side;
    for (int i = 1; i <= 8; ++i)
        side.push_back(fmt::format("Folder {} contains {} documents", i, i * 7));
    return {
        {Color::grey(0.15),
         Color::grey(0.95),
         14,
         {"Kivvo Studio Library Window Help", "Recent captures"}},
        {Color::sRGB8(40, 100, 210), Color::grey(1), 14, {"New Capture Open Export Share Delete"}},
        {Color::grey(1), Color::grey(0.1), 14, body},
        {Color::grey(0.93), Color::grey(0.25), 12, side},
        {Color::sRGB8(250, 220, 90), Color::grey(0.1), 12, {"Synced 2 minutes ago"}}};
}

std::vector<Band> tallPageBands() {
    std::vector<std::string> texts;
    for (int i = 1; i <= 230; ++i)
        texts.push_back(fmt::format("Line {} of the long page about {}", i,
                                    i % 3 == 0   ? "rivers"
                                    : i % 3 == 1 ? "mountains"
                                                 : "forests"));
    return {{Color::grey(1), Color::grey(0.1), 20, texts}};
}

struct Sample {
    std::string path;
    platform::Image image;
    std::string expected;
};

Sample sample(const std::string& name, int width, int height, const std::vector<Band>& bands) {
    Sample made{(std::filesystem::temp_directory_path() /
                 fmt::format("kivvo-ocr-bench-{}-{}.png", ::getpid(), name))
                    .string(),
                testing::renderBands(width, bands, height), testing::joinedLines(bands)};
    const auto bytes = platform::encodeImage(
        made.image, {.typeIdentifier = "public.png", .dpi = 72, .quality = {}, .metadata = {}});
    std::ofstream(made.path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return made;
}

const Sample& interfaceSample() {
    static const Sample made = sample("interface", 1920, 1080, interfaceBands());
    return made;
}

const Sample& tallSample() {
    static const Sample made = sample("tall", 1280, 12000, tallPageBands());
    return made;
}

void ours(benchmark::State& state, const Sample& (*which)()) {
    const auto& input = which();
    platform::WorkPool pool(4);
    auto recognizer = std::make_shared<TextRecognizer>(VisionCall::defaultTimeout,
                                                       TallImageTiling::wideImageThreshold);
    // Models load once per engine object; a warm-up read loads them before timing, as in the app.
    platform::blockingWait(
        pool.executor(),
        recognizer->recognize(platform::Image(64, 64, platform::PixelFormat::argb32Premultiplied),
                              {}));
    std::string text;
    for (auto _ : state) {
        const auto lines = platform::blockingWait(
            pool.executor(), TallImageTiling::recognize(input.image, recognizer, {}));
        text = TextLayout::fullText(lines);
    }
    state.counters["CER"] = testing::characterErrorRate(input.expected, text);
}

void command(benchmark::State& state, const Sample& (*which)()) {
    const auto& input = which();
    std::string text;
    for (auto _ : state) {
        // The command runs as users run it: with its own thread settings.
        const auto line =
            fmt::format("env -u OMP_THREAD_LIMIT tesseract '{}' - 2>/dev/null", input.path);
        FILE* pipe = ::popen(line.c_str(), "r");
        if (pipe == nullptr) {
            state.SkipWithError("tesseract could not be started");
            return;
        }
        text.clear();
        std::array<char, 4096> buffer{};
        while (const auto count = std::fread(buffer.data(), 1, buffer.size(), pipe))
            text.append(buffer.data(), count);
        if (::pclose(pipe) != 0) {
            state.SkipWithError("tesseract failed");
            return;
        }
    }
    state.counters["CER"] = testing::characterErrorRate(input.expected, text);
}

BENCHMARK_CAPTURE(ours, interface1920x1080, &interfaceSample)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(command, interface1920x1080, &interfaceSample)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(ours, tallPage1280x12000, &tallSample)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(command, tallPage1280x12000, &tallSample)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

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
    for (const auto* made : {&interfaceSample(), &tallSample()})
        std::filesystem::remove(made->path);
    return 0;
}
