#include "VornCapture/CleanDeskInventory.hpp"

#include "Platform/Concurrency/Continuation.hpp"
#include "VornCapture/CleanDeskFilterRules.hpp"
#include "VornCore/VornError.hpp"

#include <sys/utsname.h>

#include <algorithm>
#include <cctype>
#include <limits>
#include <set>
#include <unordered_map>

namespace vorn::CleanDeskInventory {

Classification classify(const std::vector<Window>& windows,
                        std::optional<std::int32_t> frontmostProcessID) {
    std::vector<CleanDeskFilterRules::Application> applications;
    std::vector<CleanDeskFilterRules::Window> ruleWindows;
    std::set<std::int32_t> seen;
    for (const auto& window : windows) {
        if (window.processID >= 0 && seen.insert(window.processID).second)
            applications.push_back({window.processID, window.shellBundleIdentifier
                                                          ? window.shellBundleIdentifier
                                                          : window.bundleIdentifier});
        ruleWindows.push_back({window.id, window.processID, window.layer});
    }

    Classification out;
    out.windows = windows;
    for (auto& window : out.windows) window.items.clear();
    for (const auto item : CleanDeskItem::allCases) {
        // Each item on its own: the summary says what that item alone would do.
        const auto result =
            CleanDeskFilterRules::apply({item}, {}, applications, ruleWindows, frontmostProcessID);
        std::int64_t onScreen = 0;
        for (auto& window : out.windows) {
            if (!result.filter.hides(window.id, window.processID)) continue;
            window.items.push_back(item);
            if (window.isOnScreen) ++onScreen;
        }
        const auto& report = result.report;
        ItemSummary summary{item, false, std::nullopt, 0};
        summary.applied =
            std::find(report.applied.begin(), report.applied.end(), item) != report.applied.end();
        if (!report.skipped.empty()) summary.skippedReason = report.skipped.front().reason;
        summary.onScreenWindows = onScreen;
        out.items.push_back(std::move(summary));
    }
    return out;
}

void sortFrontToBack(std::vector<Window>& windows, const std::vector<std::uint32_t>& stacking) {
    std::unordered_map<std::uint32_t, std::size_t> rank;
    for (std::size_t i = 0; i < stacking.size(); ++i) rank.emplace(stacking[i], i); // first wins
    const auto rankOf = [&](const Window& w) {
        const auto found = rank.find(w.id);
        return found == rank.end() ? std::numeric_limits<std::size_t>::max() : found->second;
    };
    std::stable_sort(windows.begin(), windows.end(), [&](const Window& a, const Window& b) {
        if (!rank.empty() && rankOf(a) != rankOf(b)) return rankOf(a) < rankOf(b);
        if (a.layer != b.layer) return a.layer > b.layer;
        return a.id < b.id;
    });
}

asio::awaitable<Report> live(LiveSources sources) {
    auto source = sources.content;
    auto start = [source](platform::Continuation<ShareableContent> waiter) {
        source->fetchContent([waiter](std::optional<ShareableContent> content,
                                      std::exception_ptr error) {
            if (error)
                waiter.fail(std::move(error));
            else if (content)
                waiter.resume(std::move(*content));
            else
                waiter.fail(VornError::internalError("The screen's content could not be listed."));
        });
    };
    const auto content = co_await platform::withContinuation<ShareableContent>(std::move(start));

    std::vector<std::uint32_t> stacking;
    if (const auto snapshot = sources.windowServer->snapshot(0))
        for (const auto& window : snapshot->windows) stacking.push_back(window.id);

    std::vector<Window> windows;
    for (const auto& w : content.windows) {
        Window window;
        window.id = w.windowID;
        if (const auto& owner = w.owningApplication) {
            window.processID = owner->processID;
            window.bundleIdentifier = owner->bundleIdentifier;
            window.shellBundleIdentifier = owner->shellBundleIdentifier;
            window.appName = owner->applicationName;
        }
        window.title = w.title;
        window.layer = w.windowLayer;
        window.frame = w.frame;
        window.isOnScreen = w.isOnScreen;
        windows.push_back(std::move(window));
    }
    sortFrontToBack(windows, stacking);

    std::optional<std::int32_t> frontmost;
    for (const auto& window : windows) {
        if (window.layer == 0 && window.isOnScreen && window.processID >= 0 &&
            window.processID != sources.ownProcessID) {
            frontmost = window.processID;
            break;
        }
    }
    auto classified = classify(windows, frontmost);
    co_return Report{sources.osVersion ? sources.osVersion() : operatingSystemVersion(),
                     std::move(classified.windows), std::move(classified.items)};
}

std::string versionTriple(const std::string& release) {
    std::string out;
    std::size_t at = 0;
    for (int part = 0; part < 3; ++part) {
        std::string digits;
        while (at < release.size() && std::isdigit(static_cast<unsigned char>(release[at])))
            digits += release[at++];
        if (digits.empty()) digits = "0";
        out += (part == 0 ? "" : ".") + digits;
        // Only a dot carries on to the next number; anything else ends the version.
        if (at < release.size() && release[at] == '.')
            ++at;
        else
            at = release.size();
    }
    return out;
}

std::string operatingSystemVersion() {
    utsname name{};
    if (uname(&name) != 0) return "0.0.0";
    return versionTriple(name.release);
}

} // namespace vorn::CleanDeskInventory
