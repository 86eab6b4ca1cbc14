// The parallel PNG encoder against plain single-threaded libpng (level 6, adaptive filters) on
// a 4K screenshot-like image and a 4K photo-like image, both opaque as screen captures are, so
// both writers give RGB files. Reports megapixels per second and the output size of each; the
// encoder also on one thread, to show its speed per core.

#include "VornCore/Image/ParallelPNGEncoder.hpp"

#include <benchmark/benchmark.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using vorn::platform::Image;
using vorn::platform::PixelFormat;

constexpr int width = 3840;
constexpr int height = 2160;

void put(Image& image, int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    const std::uint32_t word = 0xFF000000u | std::uint32_t{r} << 16 | std::uint32_t{g} << 8 | b;
    std::memcpy(image.mutableRow(y) + static_cast<std::size_t>(x) * 4, &word, 4);
}

std::shared_ptr<const std::vector<std::uint8_t>> profile() {
    return std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>(3144, 7));
}

// Flat window panels, a title-bar gradient and rows of glyph-like marks with hard edges.
Image screenshotImage() {
    Image image(width, height, PixelFormat::rgb24,
                {vorn::platform::ColorSpace::Kind::sRGB, profile()});
    std::mt19937 random(3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (y < 64) { // a gradient bar
                const auto v = static_cast<std::uint8_t>(200 + y / 2);
                put(image, x, y, static_cast<std::uint8_t>(v - x / 60), v, 250);
            } else if (x < 600) { // a sidebar
                put(image, x, y, 236, 236, 240);
            } else {
                put(image, x, y, 255, 255, 255);
            }
        }
    // Text: lines of words made of glyph cells whose strokes come from a small font-like set.
    std::uniform_int_distribution<int> glyph(0, 25), wordLength(2, 9);
    for (int line = 0; line * 22 + 90 < height - 20; ++line) {
        const int top = line * 22 + 90;
        int x = (line % 7 == 0) ? 20 : 640;
        const int end = (line % 7 == 0) ? 560 : 640 + 2400 + (line * 97) % 700;
        while (x < end) {
            const int letters = wordLength(random);
            for (int l = 0; l < letters && x < end; ++l, x += 9) {
                const int g = glyph(random);
                for (int dy = 0; dy < 12; ++dy)
                    for (int dx = 0; dx < 7; ++dx) {
                        const bool stroke = ((g * 7 + dx * 3 + dy * 5) % 11 < 3) || dx == g % 7;
                        if (!stroke) continue;
                        const std::uint8_t ink =
                            (dx == 0 || dx == 6) ? 140 : 30; // antialiased sides
                        put(image, x + dx, top + dy, ink, ink, static_cast<std::uint8_t>(ink + 10));
                    }
            }
            x += 8;
        }
    }
    return image;
}

// Smooth shapes with sensor-like noise: what a photo or a video frame gives.
Image photoImage() {
    Image image(width, height, PixelFormat::rgb24,
                {vorn::platform::ColorSpace::Kind::sRGB, profile()});
    std::mt19937 random(5);
    std::uniform_int_distribution<int> noise(-6, 6);
    const auto clamp = [](double v) {
        return static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0));
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double base = 128 + 60 * std::sin(x * 0.004) * std::cos(y * 0.006);
            put(image, x, y, clamp(base + 40 * std::sin(y * 0.01) + noise(random)),
                clamp(base + 20 * std::cos(x * 0.003) + noise(random)),
                clamp(base - 30 + noise(random)));
        }
    return image;
}

const Image& sample(int which) {
    static const Image screenshot = screenshotImage();
    static const Image photo = photoImage();
    return which == 0 ? screenshot : photo;
}

void report(benchmark::State& state, std::size_t bytes) {
    state.counters["MP/s"] =
        benchmark::Counter(width * height / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["bytes"] = static_cast<double>(bytes);
    state.SetLabel(state.range(0) == 0 ? "screenshot" : "photo");
}

void parallelEncoder(benchmark::State& state) {
    const Image& image = sample(static_cast<int>(state.range(0)));
    const int level = static_cast<int>(state.range(1));
    const int threads = state.range(2) > 0 ? static_cast<int>(state.range(2))
                                           : static_cast<int>(std::thread::hardware_concurrency());
    std::size_t bytes = 0;
    uLong checksum = 0;
    for (auto _ : state) {
        const auto file = vorn::ParallelPNGEncoder::encode(image, 144, threads, level, 2'097'152);
        if (!file) throw std::runtime_error("the encoder gave nothing");
        bytes = file->size();
        checksum = crc32(0, file->data(), static_cast<uInt>(file->size()));
        benchmark::DoNotOptimize(file->data());
    }
    report(state, bytes);
    // The file's CRC-32: a change that is meant to keep the bytes must keep this figure.
    state.counters["crc32"] = static_cast<double>(checksum);
}

void plainLibpng(benchmark::State& state) {
    const Image& image = sample(static_cast<int>(state.range(0)));
    // libpng takes packed RGB rows: a byte shuffle done once, outside the timing, which only
    // favours libpng.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = image.row(y) + static_cast<std::size_t>(x) * 4;
            std::uint8_t* q = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
            q[0] = p[2], q[1] = p[1], q[2] = p[0];
        }
    std::vector<png_bytep> rows(height);
    for (int y = 0; y < height; ++y) rows[y] = &rgb[static_cast<std::size_t>(y) * width * 3];

    std::size_t bytes = 0;
    for (auto _ : state) {
        std::vector<std::uint8_t> out;
        out.reserve(rgb.size() / 2);
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        if (setjmp(png_jmpbuf(png))) throw std::runtime_error("libpng failed");
        png_set_write_fn(
            png, &out,
            [](png_structp p, png_bytep data, png_size_t length) {
                auto* target = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(p));
                target->insert(target->end(), data, data + length);
            },
            nullptr);
        png_set_compression_level(png, 6);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
        png_set_rows(png, info, rows.data());
        png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
        png_destroy_write_struct(&png, &info);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    report(state, bytes);
}

} // namespace

// Arguments: the image (0 screenshot, 1 photo), the zlib level and the threads (0: every
// core). Level 2 on every core is what the image codec uses; level 6 shows how much of the size
// gap to libpng is the level's; one thread shows the speed per core.
BENCHMARK(parallelEncoder)
    ->Args({0, 2, 0})
    ->Args({1, 2, 0})
    ->Args({0, 6, 0})
    ->Args({1, 6, 0})
    ->Args({0, 2, 1})
    ->Args({1, 2, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(plainLibpng)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
