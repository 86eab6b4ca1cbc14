// Whole renders of a 4K screenshot through DocumentRenderer::render with 10, 100 and 1000 items
// of mixed kinds (effects, shapes, arrows, pen strokes, text), and 100 items of one kind at a
// time to show which kind costs most.
#include "VornRender/DocumentRenderer.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace vorn;

namespace {

constexpr int canvasWidth = 3840;
constexpr int canvasHeight = 2160;

// A screenshot-like picture: soft gradients under a grid of darker lines.
platform::Image picture() {
    platform::Image image(canvasWidth, canvasHeight, platform::PixelFormat::argb32Premultiplied);
    for (int y = 0; y < canvasHeight; ++y)
        for (int x = 0; x < canvasWidth; ++x) {
            const bool line = x % 24 == 0 || y % 24 == 0;
            const auto shade = [&](int value) { return std::uint8_t(line ? value / 3 : value); };
            platform::setPixel(image, x, y,
                               {shade(x * 255 / canvasWidth), shade(y * 255 / canvasHeight),
                                shade(200 - (x + y) * 200 / (canvasWidth + canvasHeight)), 255});
        }
    return image;
}

// Deterministic placement, so every run draws the same document.
struct Placement {
    std::uint64_t state;
    double next(double limit) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return double(state >> 33) / double(std::uint64_t{1} << 31) * limit;
    }
    Region rect(double width, double height) {
        return Region::rect(std::floor(next(canvasWidth - width)),
                            std::floor(next(canvasHeight - height)), width, height);
    }
};

using ItemMaker = std::function<Item(const std::string& id, Placement& at)>;

struct Kind {
    const char* name;
    ItemMaker make;
};

const std::vector<Kind>& kinds() {
    static const std::vector<Kind> all{
        {"blur",
         [](const std::string& id, Placement& at) {
             return Item(id, ItemBlur{at.rect(240, 160), 12});
         }},
        {"pixelate", [](const std::string& id,
                        Placement& at) { return Item(id, ItemPixelate{at.rect(240, 160)}); }},
        {"redact",
         [](const std::string& id, Placement& at) {
             return Item(id, ItemRedact{at.rect(240, 48), RGBAColor(20, 20, 20, 255)});
         }},
        {"spotlight",
         [](const std::string& id, Placement& at) {
             return Item(id, ItemSpotlight{at.rect(300, 200), ItemSpotlight::Shape::ellipse, 0.5});
         }},
        {"magnifier",
         [](const std::string& id, Placement& at) {
             return Item(id, ItemMagnifier{at.rect(80, 80), at.rect(200, 200), 2.5});
         }},
        {"image",
         [](const std::string& id, Placement& at) {
             return Item(id, ItemImage{"assets/logo.png", at.rect(128, 128)});
         }},
        {"arrow",
         [](const std::string& id, Placement& at) {
             const PixelPoint from{at.next(canvasWidth), at.next(canvasHeight)};
             return Item(id, ItemArrow(Position(from), Position::at(from.x + 180, from.y + 90)));
         }},
        {"rectangle",
         [](const std::string& id, Placement& at) {
             return Item(id, ItemRectangle{at.rect(220, 140), 8});
         }},
        {"ellipse", [](const std::string& id,
                       Placement& at) { return Item(id, ItemEllipse{at.rect(200, 120)}); }},
        {"pen",
         [](const std::string& id, Placement& at) {
             const double x = at.next(canvasWidth - 200), y = at.next(canvasHeight - 60);
             std::vector<PixelPoint> points;
             for (int i = 0; i <= 20; ++i)
                 points.push_back({x + i * 10, y + 30 + 25 * std::sin(i * 0.6)});
             return Item(id, ItemPen{std::move(points)});
         }},
        {"text",
         [](const std::string& id, Placement& at) {
             return Item(
                 id, ItemText{Position::at(at.next(canvasWidth - 300), at.next(canvasHeight - 60)),
                              "Click Save to keep your changes", 280.0});
         }},
    };
    return all;
}

Document documentOf(std::vector<Item> items) {
    return Document(DocumentCanvas{.width = canvasWidth, .height = canvasHeight}, std::nullopt,
                    std::nullopt, std::move(items));
}

// `count` items, the kinds taken in turn (or only `only`).
Document documentWith(std::int64_t count, const Kind* only = nullptr) {
    Placement at{0x5eed};
    std::vector<Item> items;
    for (std::int64_t i = 0; i < count; ++i) {
        const Kind& kind = only ? *only : kinds()[std::size_t(i) % kinds().size()];
        items.push_back(kind.make(std::string(kind.name) + "-" + std::to_string(i), at));
    }
    return documentOf(std::move(items));
}

RenderOptions optionsWithLogo() {
    RenderOptions options;
    platform::Image logo(128, 128, platform::PixelFormat::argb32Premultiplied);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            platform::setPixel(logo, x, y,
                               (x / 16 + y / 16) % 2 ? platform::RGBA8{255, 200, 0, 255}
                                                     : platform::RGBA8{0, 0, 0, 0});
    options.assets["assets/logo.png"] = logo;
    return options;
}

const platform::Image& original() {
    static const platform::Image image = picture();
    return image;
}

void renderEach(benchmark::State& state, const Document& document) {
    const RenderOptions options = optionsWithLogo();
    const platform::Image& image = original(); // made once, outside the timing
    for (auto _ : state) {
        auto result = DocumentRenderer::render(document, image, nullptr, options);
        benchmark::DoNotOptimize(result);
    }
}

} // namespace

static void BM_RenderMixedItems(benchmark::State& state) {
    renderEach(state, documentWith(state.range(0)));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RenderMixedItems)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

static void BM_RenderEmptyDocument(benchmark::State& state) { renderEach(state, documentWith(0)); }
BENCHMARK(BM_RenderEmptyDocument)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_RenderOneKind(benchmark::State& state) {
    const Kind& kind = kinds()[std::size_t(state.range(0))];
    state.SetLabel(kind.name);
    renderEach(state, documentWith(100, &kind));
}
BENCHMARK(BM_RenderOneKind)
    ->DenseRange(0, int(kinds().size()) - 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
