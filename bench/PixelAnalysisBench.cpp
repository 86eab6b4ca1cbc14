// The image diff of two 3840×2160 screenshots with region grouping, beside ImageMagick's
// `compare -metric AE` on the same pair stored as PPM (goal: at most a quarter of its time); and
// scroll stitching: the time per appended 1440×900 frame (goal: a median under 15 ms) and a
// whole run of 60 frames. Figures only; nothing here asserts a time.
#include "VornVision/Pixels/ImageDiff.hpp"
#include "VornVision/Stitching/ScrollStitchSession.hpp"
#include "VornVision/Stitching/SyntheticPage.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

using namespace vorn;

constexpr int screenWidth = 3840;
constexpr int screenHeight = 2160;

// A desktop-like screenshot: bands of colour with text-like marks; the after picture moves a
// dialog, edits lines of text and recolours a button.
struct ScreenshotPair {
    RGBAImage before{screenWidth, screenHeight, RGBAImage::Colour{236, 238, 242, 255}};
    RGBAImage after{screenWidth, screenHeight, RGBAImage::Colour{236, 238, 242, 255}};
    std::filesystem::path beforeFile;
    std::filesystem::path afterFile;

    ScreenshotPair() {
        const auto page = test::SyntheticPage::text(screenWidth, screenHeight, 3);
        for (auto* image : {&before, &after}) {
            image->fill({0, 0, screenWidth, 64}, {40, 44, 52, 255});
            image->fill({0, 64, 480, screenHeight - 64}, {250, 250, 252, 255});
            for (int y = 100; y < screenHeight; ++y)
                for (int x = 520; x < screenWidth - 40; ++x)
                    if (const auto v = page.at(x, y); v < 200) {
                        auto* p = image->mutablePixel(x, y);
                        p[0] = p[1] = p[2] = v;
                    }
        }
        after.fill({1600, 700, 900, 500}, {255, 255, 255, 255});
        after.fill({1640, 1100, 200, 60}, {30, 110, 230, 255});
        after.fill({600, 1800, 1400, 40}, {236, 238, 242, 255});
        const auto folder = std::filesystem::temp_directory_path();
        beforeFile = folder / fmt::format("kivvo-diff-bench-{}-before.ppm", ::getpid());
        afterFile = folder / fmt::format("kivvo-diff-bench-{}-after.ppm", ::getpid());
        writePPM(before, beforeFile);
        writePPM(after, afterFile);
    }
    ~ScreenshotPair() {
        std::filesystem::remove(beforeFile);
        std::filesystem::remove(afterFile);
    }

    static void writePPM(const RGBAImage& image, const std::filesystem::path& file) {
        std::ofstream out(file, std::ios::binary);
        out << "P6\n" << image.width() << " " << image.height() << "\n255\n";
        std::vector<char> row(static_cast<std::size_t>(3 * image.width()));
        for (std::int64_t y = 0; y < image.height(); ++y) {
            for (std::int64_t x = 0; x < image.width(); ++x)
                for (int k = 0; k < 3; ++k)
                    row[std::size_t(3 * x + k)] = static_cast<char>(image.pixel(x, y)[k]);
            out.write(row.data(), static_cast<std::streamsize>(row.size()));
        }
    }
};

const ScreenshotPair& pair() {
    static const ScreenshotPair made;
    return made;
}

void imageDiff(benchmark::State& state) {
    const auto& input = pair();
    const ImageDiffOptions options{.tolerance = 0,
                                   .compareOn = ImageDiffOptions::CompareOn::color,
                                   .cellSize = 16,
                                   .minChangedPerCell = 4,
                                   .mergeGap = 16,
                                   .minRegion = 4,
                                   .maxRegions = 25,
                                   .neighborhood = 0};
    std::int64_t changed = 0;
    for (auto _ : state) {
        const auto result = ImageDiff::compare(input.before, input.after, {}, options);
        changed = result.changedPixelCount;
        benchmark::DoNotOptimize(result.regions.data());
    }
    state.counters["changedPixels"] = static_cast<double>(changed);
}

void imageMagickCompare(benchmark::State& state) {
    const auto& input = pair();
    const auto line = fmt::format("compare -metric AE '{}' '{}' null: 2>&1",
                                  input.beforeFile.string(), input.afterFile.string());
    double changed = 0;
    for (auto _ : state) {
        FILE* pipe = ::popen(line.c_str(), "r");
        if (pipe == nullptr) {
            state.SkipWithError("compare could not be started");
            return;
        }
        char buffer[256] = {};
        const auto count = std::fread(buffer, 1, sizeof buffer - 1, pipe);
        ::pclose(pipe);
        if (count == 0) {
            state.SkipWithError("compare printed nothing; is ImageMagick installed?");
            return;
        }
        changed = std::atof(buffer);
    }
    state.counters["changedPixels"] = changed;
}

constexpr int frameWidth = 1440;
constexpr int frameHeight = 900;
constexpr int step = 120;

const test::SyntheticPage& tallPage() {
    static const auto page = test::SyntheticPage::text(frameWidth, frameHeight + 64 * step, 1);
    return page;
}

// One appended frame per iteration; the session starts again, untimed, before it fills up.
void appendFrame(benchmark::State& state) {
    const auto& page = tallPage();
    std::optional<ScrollStitchSession> session;
    int next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!session || next > 60) {
            session.emplace();
            session->append(page.image(0, frameHeight));
            next = 1;
        }
        const auto frame = page.image(next * step, frameHeight);
        ++next;
        state.ResumeTiming();
        benchmark::DoNotOptimize(session->append(frame, step));
    }
}

void sixtyFrames(benchmark::State& state) {
    const auto& page = tallPage();
    std::vector<platform::Image> frames;
    for (int i = 0; i <= 60; ++i) frames.push_back(page.image(i * step, frameHeight));
    for (auto _ : state) {
        ScrollStitchSession session;
        session.append(frames[0]);
        for (int i = 1; i <= 60; ++i) session.append(frames[std::size_t(i)], step);
        const auto result = session.finish();
        benchmark::DoNotOptimize(result.image.pixels());
    }
}

BENCHMARK(imageDiff)
    ->Name("imageDiff/3840x2160")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(imageMagickCompare)
    ->Name("compareAE/3840x2160")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(appendFrame)
    ->Name("stitchAppend/1440x900")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(60)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(sixtyFrames)
    ->Name("stitchRun/60x1440x900")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace
