#include "VornRecord/LiveFinderWindowWatcher.hpp"

#include "Platform/Concurrency/Sleep.hpp"
#include "Platform/Concurrency/Strand.hpp"
#include "Platform/Concurrency/WorkPool.hpp"

#include <asio/bind_cancellation_slot.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/co_spawn.hpp>
#include <asio/post.hpp>

#include <unistd.h>

#include <array>
#include <exception>
#include <map>
#include <mutex>

namespace vorn {

namespace {

// One started poller; its cancellation signal may be emitted only until the poller has ended.
struct Poller {
    asio::cancellation_signal signal; // on the watcher's strand only
    bool ended = false;               // on the watcher's strand only
};

} // namespace

struct LiveFinderWindowWatcher::Core {
    explicit Core(Dependencies d)
        : dependencies(std::move(d)), strand(platform::makeStrand(dependencies.executor)) {}

    std::int64_t currentGeneration() {
        std::lock_guard lock(stateMutex);
        return generation;
    }

    bool isFinder(std::int32_t processID) {
        {
            std::lock_guard lock(finderMutex);
            if (const auto found = finderProcesses.find(processID); found != finderProcesses.end())
                return found->second;
        }
        // Outside the lock: reading a process's executable is a system call.
        const auto path = dependencies.executablePath(processID);
        const bool answer = path && dependencies.isFinderExecutable(*path);
        std::lock_guard lock(finderMutex);
        finderProcesses[processID] = answer;
        return answer;
    }

    FinderWindowSnapshot poll() {
        // A list that cannot be read counts as an empty one.
        std::vector<WindowServerWindow> windows;
        if (const auto listed = dependencies.windowList->snapshot(0)) windows = listed->windows;
        return snapshot(windows, [this](std::int32_t pid) { return isFinder(pid); });
    }

    // On strand.
    void cancelPoller() {
        if (poller && !poller->ended) poller->signal.emit(asio::cancellation_type::terminal);
        poller.reset();
    }

    Dependencies dependencies;
    platform::Strand strand;
    std::shared_ptr<Poller> poller; // on strand only
    std::mutex stateMutex;
    bool running = false;        // guarded by stateMutex
    std::int64_t generation = 0; // guarded by stateMutex; each start and stop moves it on
    std::mutex finderMutex;
    std::map<std::int32_t, bool> finderProcesses; // guarded by finderMutex
};

namespace {

using Core = LiveFinderWindowWatcher::Core;

asio::awaitable<void> pollLoop(std::weak_ptr<Core> weak, std::int64_t generation,
                               FinderWindowWatching::OnChange onChange) {
    std::optional<FinderWindowSnapshot> baseline;
    if (auto core = weak.lock())
        baseline = core->poll();
    else
        co_return;
    for (;;) {
        std::function<asio::awaitable<void>(std::chrono::steady_clock::duration)> sleep;
        if (auto core = weak.lock())
            sleep = core->dependencies.sleep;
        else
            co_return;
        // No strong reference while asleep; a stop cancels the wait.
        co_await sleep(LiveFinderWindowWatcher::interval);
        auto core = weak.lock();
        if (!core || core->currentGeneration() != generation) co_return;
        auto next = core->poll();
        core.reset();
        if (baseline && next == *baseline) continue;
        onChange(next);
        baseline = std::move(next);
    }
}

} // namespace

LiveFinderWindowWatcher::LiveFinderWindowWatcher(Dependencies dependencies) {
    if (!dependencies.executablePath) dependencies.executablePath = executablePath;
    if (!dependencies.isFinderExecutable) dependencies.isFinderExecutable = isDesktopFileManager;
    if (!dependencies.executor) dependencies.executor = platform::WorkPool::shared().executor();
    if (!dependencies.sleep) dependencies.sleep = platform::sleepFor;
    m_core = std::make_shared<Core>(std::move(dependencies));
}

LiveFinderWindowWatcher::~LiveFinderWindowWatcher() { stop(); }

void LiveFinderWindowWatcher::start(OnChange onChange) {
    std::int64_t generation;
    {
        std::lock_guard lock(m_core->stateMutex);
        m_core->running = true;
        generation = ++m_core->generation;
    }
    // Starts and stops reach the strand in the order they were made, so the last one wins.
    asio::post(m_core->strand, [core = m_core, generation, onChange = std::move(onChange)] {
        core->cancelPoller();
        if (core->currentGeneration() != generation) return; // replaced before it began
        auto poller = std::make_shared<Poller>();
        core->poller = poller;
        asio::co_spawn(core->strand, pollLoop(core, generation, onChange),
                       asio::bind_cancellation_slot(
                           poller->signal.slot(),
                           // A stopped poller ends with its cancellation; nobody waits for it.
                           [poller](const std::exception_ptr&) { poller->ended = true; }));
    });
}

void LiveFinderWindowWatcher::stop() {
    {
        std::lock_guard lock(m_core->stateMutex);
        m_core->running = false;
        ++m_core->generation;
    }
    asio::post(m_core->strand, [core = m_core] { core->cancelPoller(); });
}

bool LiveFinderWindowWatcher::isRunning() const {
    std::lock_guard lock(m_core->stateMutex);
    return m_core->running;
}

FinderWindowSnapshot
LiveFinderWindowWatcher::snapshot(const std::vector<WindowServerWindow>& windows,
                                  const std::function<bool(std::int32_t)>& isFinder) {
    FinderWindowSnapshot out;
    for (const auto& window : windows) {
        if (window.processID < 0) continue; // the list does not say who owns it
        if (window.ownerName != "Window Server") out.ownerProcessIDs.insert(window.processID);
        if (!isFinder(window.processID)) continue;
        out.processIDs.insert(window.processID);
        out.windowIDs.insert(window.id);
        if (window.layer < 0) out.desktopWindowIDs.insert(window.id);
    }
    return out;
}

bool LiveFinderWindowWatcher::isDesktopFileManager(std::string_view executablePath) {
    static constexpr std::array<std::string_view, 8> desktopDrawers{
        "/usr/bin/nautilus",     "/usr/bin/nautilus-desktop", "/usr/bin/pcmanfm",
        "/usr/bin/pcmanfm-qt",   "/usr/bin/xfdesktop",        "/usr/bin/caja",
        "/usr/bin/nemo-desktop", "/usr/libexec/nemo-desktop",
    };
    for (const auto path : desktopDrawers)
        if (path == executablePath) return true;
    return false;
}

std::optional<std::string> LiveFinderWindowWatcher::executablePath(std::int32_t processID) {
    std::array<char, 4096> buffer{};
    const auto link = "/proc/" + std::to_string(processID) + "/exe";
    const auto length = ::readlink(link.c_str(), buffer.data(), buffer.size());
    if (length <= 0) return std::nullopt;
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

} // namespace vorn
