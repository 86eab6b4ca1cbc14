// Text recognition of rendered screens: a 1920×1080 interface, a 3840×2160 interface at 150 %
// and a 1280×12000 page, through our recogniser (engines loaded once and pooled, tiles and
// blocks read in parallel) beside the `tesseract` command on the same PNG files, once as users
// run it (its own thread settings) and once with OMP_THREAD_LIMIT=1. A corpus of interface text
// at 11 to 16 pixels measures accuracy alone. Each figure is one wall-clock run (ask for
// repetitions to get medians); "CER" is the edit distance over the expected length and "OFE"
// the order-free character error, which does not charge columns read in another order.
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
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

namespace {

using namespace vorn;
using platform::Color;
using testing::Band;
using testing::Panel;

struct Sample {
    std::string path;
    platform::Image image;
    std::string expected;
};

// The PNG files written, removed at exit.
std::vector<std::string> writtenFiles;

Sample saved(const std::string& name, platform::Image image, std::string expected) {
    Sample made{(std::filesystem::temp_directory_path() /
                 fmt::format("kivvo-ocr-bench-{}-{}.png", ::getpid(), name))
                    .string(),
                std::move(image), std::move(expected)};
    const auto bytes = platform::encodeImage(
        made.image, {.typeIdentifier = "public.png", .dpi = 72, .quality = {}, .metadata = {}});
    std::ofstream(made.path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    writtenFiles.push_back(made.path);
    return made;
}

std::vector<std::string> documentLines(int count, int first) {
    std::vector<std::string> lines;
    for (int i = first; i < first + count; ++i)
        lines.push_back(
            fmt::format("Invoice {} was sent to the customer on March {} and paid in full",
                        1000 + i, i % 28 + 1));
    return lines;
}

std::vector<std::string> folderLines(int count) {
    std::vector<std::string> lines;
    for (int i = 1; i <= count; ++i)
        lines.push_back(fmt::format("Folder {} contains {} documents", i, i * 7));
    return lines;
}

std::vector<Band> interfaceBands() {
    return {
        {Color::grey(0.15),
         Color::grey(0.95),
         14,
         {"Kivvo Studio Library Window Help", "Recent captures"}},
        {Color::sRGB8(40, 100, 210), Color::grey(1), 14, {"New Capture Open Export Share Delete"}},
        {Color::grey(1), Color::grey(0.1), 14, documentLines(18, 1)},
        {Color::grey(0.93), Color::grey(0.25), 12, folderLines(8)},
        {Color::sRGB8(250, 220, 90), Color::grey(0.1), 12, {"Synced 2 minutes ago"}}};
}

const Sample& interfaceSample() {
    static const Sample made = [] {
        const auto bands = interfaceBands();
        return saved("interface", testing::renderBands(1920, bands, 1080),
                     testing::joinedLines(bands));
    }();
    return made;
}

// A 4K desktop at 150 %: a dark title bar, a blue toolbar, a dark sidebar beside a light
// document in two columns, and a yellow status bar.
const Sample& interface4KSample() {
    static const Sample made = [] {
        const std::vector<Panel> panels{
            {{0, 0, 3840, 120},
             {Color::grey(0.15), Color::grey(0.95), 20, {"Kivvo Studio Library Window Help"}}},
            {{0, 120, 3840, 110},
             {Color::sRGB8(40, 100, 210),
              Color::grey(1),
              20,
              {"New Capture Open Export Share Delete Rename Duplicate"}}},
            {{0, 230, 760, 1840}, {Color::grey(0.18), Color::grey(0.9), 18, folderLines(40)}},
            {{760, 230, 1540, 1840}, {Color::grey(1), Color::grey(0.1), 20, documentLines(36, 1)}},
            {{2300, 230, 1540, 1840},
             {Color::grey(1), Color::grey(0.1), 20, documentLines(36, 40)}},
            {{0, 2070, 3840, 90},
             {Color::sRGB8(250, 220, 90), Color::grey(0.1), 18, {"Synced 2 minutes ago"}}}};
        return saved("interface4k", testing::renderPanels(3840, 2160, panels),
                     testing::joinedLines(panels));
    }();
    return made;
}

const Sample& tallSample() {
    static const Sample made = [] {
        std::vector<std::string> texts;
        for (int i = 1; i <= 230; ++i)
            texts.push_back(fmt::format("Line {} of the long page about {}", i,
                                        i % 3 == 0   ? "rivers"
                                        : i % 3 == 1 ? "mountains"
                                                     : "forests"));
        const std::vector<Band> bands{{Color::grey(1), Color::grey(0.1), 20, texts}};
        return saved("tall", testing::renderBands(1280, bands, 12000), testing::joinedLines(bands));
    }();
    return made;
}

// Interface wording at one text size on light, dark and coloured backgrounds: fixed menu and
// status texts, then lines drawn from a word list by a fixed sequence, so every run reads the
// same corpus.
const Sample& corpusSample(int size) {
    static std::map<int, Sample> made;
    if (auto found = made.find(size); found != made.end()) return found->second;
    std::vector<std::string> lines{"File Edit View Window Help",
                                   "Open Recent Files",
                                   "Export Selected Items as PDF",
                                   "Last modified yesterday at 18:02",
                                   "Delete account permanently?",
                                   "Preferences: General, Shortcuts, Advanced",
                                   "Download 3 of 12 (45%) complete",
                                   "Sign in with your email address",
                                   "Synced 2 minutes ago",
                                   "Battery 87% - 3:41 remaining",
                                   "Wi-Fi: Office Network (5 GHz)",
                                   "Undo Redo Cut Copy Paste",
                                   "Zoom 125% Fit Width Actual Size",
                                   "Page 14 of 230, 18 words selected",
                                   "Cancel OK Apply Save Changes",
                                   "Share link copied",
                                   "Search messages, people and files"};
    const std::vector<std::string> words{
        "Settings", "Account",  "Privacy", "Display", "Sound",    "Network", "Updates", "Storage",
        "Library",  "Captures", "Recent",  "Shared",  "Trash",    "Filter",  "Sort",    "Name",
        "Date",     "Size",     "Kind",    "Tags",    "Comments", "Reply",   "Forward", "Archive",
        "Inbox",    "Drafts",   "Sent",    "Project", "Budget",   "Q3",      "2024",    "v1.8.2",
        "12:45",    "PM",       "(beta)",  "Error:",  "failed",   "retry",   "#4521",   "$19.99"};
    std::uint32_t state = 2024;
    for (int line = 0; line < 31; ++line) {
        std::string text;
        for (int word = 0; word < 5; ++word) {
            state = state * 1664525u + 1013904223u;
            text += (word == 0 ? "" : " ") + words[(state >> 8) % words.size()];
        }
        lines.push_back(text);
    }
    const auto part = [&](std::size_t first, std::size_t count) {
        return std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(first),
                                        lines.begin() + static_cast<std::ptrdiff_t>(first + count));
    };
    const auto fontSize = static_cast<double>(size);
    const std::vector<Band> bands{
        {Color::grey(0.97), Color::grey(0.15), fontSize, part(0, 16)},
        {Color::grey(0.13), Color::grey(0.9), fontSize, part(16, 12)},
        {Color::sRGB8(40, 100, 210), Color::grey(1), fontSize, part(28, 8)},
        {Color::grey(0.9), Color::grey(0.3), fontSize, part(36, 12)}};
    return made
        .emplace(size, saved(fmt::format("corpus{}", size), testing::renderBands(720, bands),
                             testing::joinedLines(bands)))
        .first->second;
}

void report(benchmark::State& state, const Sample& input, const std::string& text) {
    state.counters["CER"] = testing::characterErrorRate(input.expected, text);
    state.counters["OFE"] = testing::orderFreeCharacterError(input.expected, text);
    state.counters["characters"] = static_cast<double>(testing::squeezed(input.expected).size());
}

std::string recognizedText(const Sample& input) {
    static platform::WorkPool pool(4);
    static auto recognizer = std::make_shared<TextRecognizer>(VisionCall::defaultTimeout,
                                                              TallImageTiling::wideImageThreshold);
    const auto lines = platform::blockingWait(
        pool.executor(), TallImageTiling::recognize(input.image, recognizer, {}));
    return TextLayout::fullText(lines);
}

void ours(benchmark::State& state, const Sample& (*which)()) {
    const auto& input = which();
    // Engines load once and stay in the pool, as in the app: one untimed reading of the same
    // picture loads as many as it uses.
    (void)recognizedText(input);
    std::string text;
    for (auto _ : state) text = recognizedText(input);
    report(state, input, text);
}

// The `tesseract` command on the same PNG; `threads` is its OMP_THREAD_LIMIT, empty for its own
// default.
void command(benchmark::State& state, const Sample& (*which)(), const char* threads) {
    const auto& input = which();
    const std::string environment = *threads == '\0'
                                        ? "env -u OMP_THREAD_LIMIT"
                                        : fmt::format("env OMP_THREAD_LIMIT={}", threads);
    std::string text;
    for (auto _ : state) {
        const auto line = fmt::format("{} tesseract '{}' - 2>/dev/null", environment, input.path);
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
    report(state, input, text);
}

void registerSample(const char* name, const Sample& (*which)()) {
    const auto timed = [](benchmark::internal::Benchmark* b) {
        b->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    };
    timed(benchmark::RegisterBenchmark(fmt::format("ours/{}", name).c_str(), ours, which));
    timed(benchmark::RegisterBenchmark(fmt::format("tesseract/{}", name).c_str(), command, which,
                                       ""));
    timed(benchmark::RegisterBenchmark(fmt::format("tesseractOneThread/{}", name).c_str(), command,
                                       which, "1"));
}

template <int size>
const Sample& corpusAt() {
    return corpusSample(size);
}

} // namespace

int main(int argc, char** argv) {
    // The engine's OpenMP runtime reads its thread limit when the program loads, so the limit
    // must be in the environment before start: set it and start again.
    if (std::getenv("OMP_THREAD_LIMIT") == nullptr) {
        ::setenv("OMP_THREAD_LIMIT", "1", 1);
        ::execv("/proc/self/exe", argv);
    }
    registerSample("interface1920x1080", &interfaceSample);
    registerSample("interface3840x2160", &interface4KSample);
    registerSample("tallPage1280x12000", &tallSample);
    registerSample("corpus11px", &corpusAt<11>);
    registerSample("corpus12px", &corpusAt<12>);
    registerSample("corpus13px", &corpusAt<13>);
    registerSample("corpus14px", &corpusAt<14>);
    registerSample("corpus15px", &corpusAt<15>);
    registerSample("corpus16px", &corpusAt<16>);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& path : writtenFiles) std::filesystem::remove(path);
    return 0;
}
