// Canonical text of a document-sized tree: many objects, mixed scalars, escapes, nesting.
#include "VornCore/JSON/JSONValue.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using vorn::JSONValue;

JSONValue makeLayer(int index) {
    return JSONValue::object({
        {"id", "layer-" + std::to_string(index)},
        {"kind", index % 3 == 0 ? "arrow" : "text"},
        {"frame",
         JSONValue::object(
             {{"x", index * 1.25}, {"y", index * 0.5}, {"width", 120.0 + index}, {"height", 48}})},
        {"points", JSONValue::array({0.1 * index, 2.0, 1e-7, 123456.789, -3})},
        {"text", "Line one\n\t\"quoted\" caf\u00e9 / done"},
        {"style", JSONValue::object({{"stroke", JSONValue::array({1, 0.25, 0.5, 1})},
                                     {"dash", JSONValue::Array{}},
                                     {"shadow", nullptr},
                                     {"visible", true}})},
    });
}

JSONValue makeDocument(int layerCount) {
    JSONValue::Array layers;
    layers.reserve(static_cast<std::size_t>(layerCount));
    for (int i = 0; i < layerCount; ++i) layers.push_back(makeLayer(i));
    return JSONValue::object({{"version", 3}, {"title", "Benchmark"}, {"layers", layers}});
}

void canonicalText(benchmark::State& state) {
    const auto document = makeDocument(static_cast<int>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto text = document.canonicalText();
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(canonicalText)->Arg(100)->Arg(5000);

} // namespace
