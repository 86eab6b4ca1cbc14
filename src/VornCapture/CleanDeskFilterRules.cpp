#include "VornCapture/CleanDeskFilterRules.hpp"

#include "VornCapture/BundleIdentifierMatching.hpp"
#include "VornCapture/CaptureScene.hpp"
#include "VornCapture/ExclusionPolicy.hpp"
#include "VornCapture/WindowListOptions.hpp"
#include "VornCore/Hashing.hpp"

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <unordered_set>

namespace vorn::CleanDeskFilterRules {
namespace {

using Rule = std::function<bool(std::int64_t layer)>;

bool ownedBy(const Application& application, std::string_view bundleID) {
    return BundleIdentifierMatching::matches(application.bundleIdentifier, std::string(bundleID));
}

bool isAppLayer(std::int64_t layer) {
    return layer >= appWindowLayersBegin && layer < appWindowLayersEnd;
}

// The layer tests that hide this application's windows for the chosen items, in item order.
std::vector<Rule> dropRules(const Application& application, const std::set<CleanDeskItem>& items,
                            const std::vector<Window>& windows,
                            std::optional<std::int32_t> frontmostProcessID,
                            std::set<CleanDeskItem>& found) {
    std::vector<Rule> rules;
    auto add = [&](CleanDeskItem item, bool applies, Rule rule, bool counts) {
        if (!items.contains(item) || !applies) return;
        rules.push_back(std::move(rule));
        if (counts) found.insert(item);
    };
    const auto below = [](std::int64_t layer) { return layer < 0; };
    const auto atOrAbove = [](std::int64_t layer) { return layer >= 0; };
    add(CleanDeskItem::desktopIcons, ownedBy(application, finderBundleID), below, true);
    add(CleanDeskItem::widgets, ownedBy(application, notificationCenterBundleID), below, true);
    add(CleanDeskItem::notifications, ownedBy(application, notificationCenterBundleID), atOrAbove,
        true);
    add(CleanDeskItem::dock, ownedBy(application, dockBundleID), atOrAbove, true);
    add(
        CleanDeskItem::stageManager, ownedBy(application, windowManagerBundleID),
        [](std::int64_t) { return true; }, true);
    bool hasAppWindow = false;
    for (const auto& window : windows) hasAppWindow = hasAppWindow || isAppLayer(window.layer);
    add(CleanDeskItem::otherApps,
        frontmostProcessID && application.processID != *frontmostProcessID && hasAppWindow,
        isAppLayer, false);
    return rules;
}

using WindowsByProcess = std::unordered_map<std::int32_t, std::vector<Window>>;

WindowsByProcess groupByProcess(const std::vector<Window>& windows) {
    WindowsByProcess byProcess;
    for (const auto& window : windows) byProcess[window.processID].push_back(window);
    return byProcess;
}

const std::vector<Window>& windowsOf(const WindowsByProcess& byProcess, std::int32_t processID) {
    static const std::vector<Window> noWindows;
    const auto entry = byProcess.find(processID);
    return entry == byProcess.end() ? noWindows : entry->second;
}

std::size_t hashSet(const auto& values) {
    std::size_t seed = values.size();
    for (const auto& value : values)
        hashCombine(seed, std::hash<std::decay_t<decltype(value)>>{}(value));
    return seed;
}

CleanDeskReport report(const std::set<CleanDeskItem>& items, const std::set<CleanDeskItem>& found,
                       std::optional<std::int32_t> frontmostProcessID) {
    CleanDeskReport out;
    for (const auto item : items) { // a std::set walks in declaration order
        if (!item.isAvailable()) {
            out.skipped.push_back({item, std::string(CleanDeskSkip::notAvailable)});
        } else if (item == CleanDeskItem::otherApps) {
            if (frontmostProcessID)
                out.applied.push_back(item);
            else
                out.skipped.push_back({item, std::string(CleanDeskSkip::noFrontApp)});
        } else if (found.contains(item)) {
            out.applied.push_back(item);
        } else {
            out.skipped.push_back({item, std::string(CleanDeskSkip::ownerNotFound)});
        }
    }
    return out;
}

} // namespace

Filter baseFilter(const ExclusionPolicy& exclusion, const CaptureScene& scene) {
    Filter filter;
    for (const auto& window : scene.windows) {
        if (exclusion.excludes(window.bundleIdentifier, window.processID))
            filter.excludedProcessIDs.insert(window.processID);
        if (exclusion.keptWindowIDs.contains(window.id) &&
            !exclusion.userExcludes(window.bundleIdentifier))
            filter.keptWindowIDs.insert(window.id);
    }
    return filter;
}

Content content(const CaptureScene& scene) {
    Content out;
    std::set<std::int32_t> seen;
    for (const auto& window : scene.windows) {
        out.windows.push_back({window.id, window.processID, window.layer});
        if (window.processID >= 0 && seen.insert(window.processID).second)
            out.applications.push_back({window.processID, window.ruleBundleIdentifier()});
    }
    return out;
}

Result apply(const std::set<CleanDeskItem>& items, const ExclusionPolicy& exclusion,
             const CaptureScene& scene) {
    const auto listed = content(scene);
    return apply(items, baseFilter(exclusion, scene), listed.applications, listed.windows,
                 scene.frontmostProcessID());
}

Result apply(const std::set<CleanDeskItem>& items, const Filter& filter,
             const std::vector<Application>& applications, const std::vector<Window>& windows,
             std::optional<std::int32_t> frontmostProcessID) {
    if (items.empty()) return {filter, {}};
    const auto byProcess = groupByProcess(windows);

    std::set<CleanDeskItem> found;
    Filter out = filter;
    for (const auto& application : applications) {
        const auto& own = windowsOf(byProcess, application.processID);
        const auto rules = dropRules(application, items, own, frontmostProcessID, found);
        if (rules.empty()) continue;
        // A process the caller already left out keeps exactly the windows it kept.
        if (filter.excludedProcessIDs.contains(application.processID)) continue;
        out.excludedProcessIDs.insert(application.processID);
        for (const auto& window : own) {
            bool hidden = false;
            for (const auto& rule : rules)
                if ((hidden = rule(window.layer))) break;
            if (!hidden) out.keptWindowIDs.insert(window.id);
        }
    }
    return {std::move(out), report(items, found, frontmostProcessID)};
}

std::optional<Inclusion> inclusion(const Filter& filter, const Filter& base,
                                   const std::vector<Application>& applications,
                                   const std::vector<Window>& windows,
                                   const std::set<std::uint32_t>& menuBarWindowIDs) {
    const auto byProcess = groupByProcess(windows);
    // The inclusion shape shows no unowned window; one at a menu-bar layer that the caller does
    // not provide for would silently vanish from the picture.
    for (const auto& window : windowsOf(byProcess, -1))
        if (WindowLayers::isMenuBarLayer(window.layer) && !menuBarWindowIDs.contains(window.id))
            return std::nullopt;

    std::vector<std::int32_t> candidates;
    std::unordered_set<std::int32_t> seen;
    for (const auto& application : applications)
        if (seen.insert(application.processID).second) candidates.push_back(application.processID);
    for (const auto& window : windows)
        if (window.processID >= 0 && seen.insert(window.processID).second)
            candidates.push_back(window.processID);

    Inclusion out;
    for (const auto processID : candidates) {
        if (!filter.excludedProcessIDs.contains(processID)) {
            out.includedProcessIDs.insert(processID);
            continue;
        }
        const auto& own = windowsOf(byProcess, processID);
        const bool keepsAny = std::any_of(own.begin(), own.end(), [&](const Window& window) {
            return filter.keptWindowIDs.contains(window.id);
        });
        if (!keepsAny) continue; // wholly hidden: simply not included
        std::vector<const Window*> hidden;
        for (const auto& window : own)
            if (!filter.keptWindowIDs.contains(window.id)) hidden.push_back(&window);
        if (base.excludedProcessIDs.contains(processID)) return std::nullopt;
        for (const auto* window : hidden)
            if (window->layer >= 0) return std::nullopt;
        out.includedProcessIDs.insert(processID);
        for (const auto* window : hidden) out.exceptedWindowIDs.insert(window->id);
    }
    return out;
}

} // namespace vorn::CleanDeskFilterRules

namespace rules = vorn::CleanDeskFilterRules;

std::size_t std::hash<rules::Application>::operator()(const rules::Application& a) const noexcept {
    return vorn::hashValues(a.processID, a.bundleIdentifier);
}

std::size_t std::hash<rules::Window>::operator()(const rules::Window& w) const noexcept {
    return vorn::hashValues(w.id, w.processID, w.layer);
}

std::size_t std::hash<rules::Filter>::operator()(const rules::Filter& f) const noexcept {
    std::size_t seed = vorn::CleanDeskFilterRules::hashSet(f.excludedProcessIDs);
    vorn::hashCombine(seed, vorn::CleanDeskFilterRules::hashSet(f.keptWindowIDs));
    return seed;
}

std::size_t std::hash<rules::Inclusion>::operator()(const rules::Inclusion& i) const noexcept {
    std::size_t seed = vorn::CleanDeskFilterRules::hashSet(i.includedProcessIDs);
    vorn::hashCombine(seed, vorn::CleanDeskFilterRules::hashSet(i.exceptedWindowIDs));
    return seed;
}

std::size_t std::hash<rules::Result>::operator()(const rules::Result& r) const noexcept {
    return vorn::hashValues(r.filter, r.report);
}
