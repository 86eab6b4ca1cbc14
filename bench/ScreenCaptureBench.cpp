// Full-screen still pictures through the X11 screen layer, with and without shared memory, and
// a whole display through the live capture provider.
// Run it under an X server (scripts/screen-capture-bench starts one per screen size and sets
// xwd's figures beside these).
#include "Platform/Screen/ScreenGrabber.hpp"
#include "Platform/Screen/XConnection.hpp"

#include "VornCapture/LiveCaptureProvider.hpp"
#include "VornCapture/X11CaptureSupport.hpp"

#include <asio/co_spawn.hpp>
#include <asio/io_context.hpp>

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

class NoHistory final : public vorn::PermissionRequestHistory {
public:
    bool hasRequested() const override { return false; }
    void markRequested() override {}
};

template <class T>
T run(asio::io_context& io, asio::awaitable<T> work) {
    std::optional<T> result;
    std::exception_ptr failure;
    auto body = [&]() -> asio::awaitable<void> { result.emplace(co_await std::move(work)); };
    asio::co_spawn(io, body(), [&](std::exception_ptr e) { failure = e; });
    io.restart();
    io.run();
    if (failure) std::rethrow_exception(failure);
    return std::move(*result);
}

// A whole display as features ask for it: planning, the content cache, the picture and its
// metadata, through the live provider.
void fullDisplayThroughProvider(benchmark::State& state) {
    if (std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("needs an X11 display (DISPLAY is not set)");
        return;
    }
    asio::io_context io;
    vorn::LiveCaptureProvider::Dependencies d;
    d.history = std::make_shared<NoHistory>();
    d.sessionState = std::make_shared<vorn::LiveScreenSessionState>();
    d.windowServer = std::make_shared<vorn::LiveWindowServerSnapshot>();
    vorn::LiveCaptureProvider provider(io.get_executor(), std::move(d));
    const auto displays = run(io, provider.displays());
    const vorn::CaptureRequest request(vorn::CaptureTarget::display(displays.front().id));
    for (auto _ : state) benchmark::DoNotOptimize(run(io, provider.capture(request)));
    const auto size = displays.front().pixelSize();
    state.SetLabel(std::to_string(size.width) + "x" + std::to_string(size.height));
}
BENCHMARK(fullDisplayThroughProvider)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
