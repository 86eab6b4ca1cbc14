// Full-screen still pictures through the X11 screen layer, with and without shared memory.
// Run it under an X server (scripts/screen-capture-bench starts one per screen size and sets
// xwd's figures beside these).
#include "Platform/Screen/ScreenGrabber.hpp"
#include "Platform/Screen/XConnection.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

void fullScreen(benchmark::State& state) {
    if (std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("needs an X11 display (DISPLAY is not set)");
        return;
    }
    auto connection = vorn::platform::XConnection::open();
    vorn::platform::ScreenGrabber grabber(connection);
    const auto root = connection->rootBox();
    for (auto _ : state) benchmark::DoNotOptimize(grabber.grabScreen(root));
    state.SetLabel(std::to_string(root.width) + "x" + std::to_string(root.height) +
                   (grabber.usesSharedMemory() ? " shm" : " get-image"));
}
BENCHMARK(fullScreen)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
