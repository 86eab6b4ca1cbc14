// The separable Gaussian blur on screenshot-sized images, at the sigmas the effects use.
#include "Platform/Graphics/ImageFilters.hpp"

#include <benchmark/benchmark.h>

using namespace vorn::platform;

static void BM_GaussianBlur(benchmark::State& state) {
    Image image(static_cast<int>(state.range(0)), static_cast<int>(state.range(0)) * 3 / 4,
                PixelFormat::argb32Premultiplied);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            setPixel(image, x, y,
                     {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 90, 255});
    const double sigma = static_cast<double>(state.range(1));
    for (auto _ : state) benchmark::DoNotOptimize(gaussianBlur(image, sigma));
    state.SetItemsProcessed(state.iterations() * image.width() * image.height());
}
BENCHMARK(BM_GaussianBlur)
    ->Args({512, 4})
    ->Args({512, 12})
    ->Args({1920, 12})
    ->Unit(benchmark::kMillisecond);
