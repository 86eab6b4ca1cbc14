#include "VornRecord/LiveFinderWindowWatcher.hpp"

#include <unistd.h>

#include <array>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace vorn {

struct LiveFinderWindowWatcher::Core {
    explicit Core(Dependencies d) : dependencies(std::move(d)) {}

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

    Dependencies dependencies;
    std::mutex stateMutex;
    std::optional<std::stop_source> task; // guarded by stateMutex
    std::int64_t generation = 0;          // guarded by stateMutex
    std::mutex finderMutex;
    std::map<std::int32_t, bool> finderProcesses; // guarded by finderMutex
};

namespace {

using Core = LiveFinderWindowWatcher::Core;

bool sleepUnlessStopped(const std::stop_token& token, std::chrono::steady_clock::duration d) {
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    wake.wait_for(lock, token, d, [] { return false; });
    return !token.stop_requested();
}

void pollLoop(const std::weak_ptr<Core>& weak, std::int64_t generation,
              const FinderWindowWatching::OnChange& onChange, const std::stop_token& token) {
    std::optional<FinderWindowSnapshot> baseline;
    if (auto core = weak.lock()) baseline = core->poll();
    if (token.stop_requested()) return;
    for (;;) {
        std::function<bool(const std::stop_token&, std::chrono::steady_clock::duration)> sleep;
        if (auto core = weak.lock())
            sleep = core->dependencies.sleep;
        else
            return;
        // No strong reference while asleep: a dropped watcher ends the loop at its next wake.
        if (!sleep(token, LiveFinderWindowWatcher::interval)) return;
        auto core = weak.lock();
        if (!core || core->currentGeneration() != generation) return;
        auto next = core->poll();
        core.reset();
        if (baseline && next == *baseline) {
            if (token.stop_requested()) return;
            continue;
        }
        onChange(next);
        if (token.stop_requested()) return;
        baseline = std::move(next);
    }
}

} // namespace

LiveFinderWindowWatcher::LiveFinderWindowWatcher(Dependencies dependencies) {
    if (!dependencies.executablePath) dependencies.executablePath = executablePath;
    if (!dependencies.isFinderExecutable) dependencies.isFinderExecutable = isDesktopFileManager;
    if (!dependencies.sleep) dependencies.sleep = sleepUnlessStopped;
    m_core = std::make_shared<Core>(std::move(dependencies));
}

LiveFinderWindowWatcher::~LiveFinderWindowWatcher() { stop(); }

void LiveFinderWindowWatcher::start(OnChange onChange) {
    std::stop_source source;
    std::int64_t generation;
    {
        std::lock_guard lock(m_core->stateMutex);
        if (m_core->task) m_core->task->request_stop();
        generation = ++m_core->generation;
    }
    std::thread(pollLoop, std::weak_ptr<Core>(m_core), generation, std::move(onChange),
                source.get_token())
        .detach();
    std::lock_guard lock(m_core->stateMutex);
    // A start or stop in between has already replaced this one.
    if (m_core->generation == generation)
        m_core->task = source;
    else
        source.request_stop();
}

void LiveFinderWindowWatcher::stop() {
    std::lock_guard lock(m_core->stateMutex);
    if (m_core->task) m_core->task->request_stop();
    m_core->task.reset();
    ++m_core->generation;
}

bool LiveFinderWindowWatcher::isRunning() const {
    std::lock_guard lock(m_core->stateMutex);
    return m_core->task.has_value();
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
