#include "VornCapture/CleanDeskFilterRules.hpp"

#include "VornCapture/BundleIdentifierMatching.hpp"
#include "VornCapture/CaptureScene.hpp"
#include "VornCapture/ExclusionPolicy.hpp"

#include <functional>
#include <unordered_map>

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
    add(CleanDeskItem::stageManager, ownedBy(application, windowManagerBundleID),
        [](std::int64_t) { return true; }, true);
    bool hasAppWindow = false;
    for (const auto& window : windows) hasAppWindow = hasAppWindow || isAppLayer(window.layer);
    add(CleanDeskItem::otherApps,
        frontmostProcessID && application.processID != *frontmostProcessID && hasAppWindow,
        isAppLayer, false);
    return rules;
}

CleanDeskReport report(const std::set<CleanDeskItem>& items, const std::set<CleanDeskItem>& found,
                       std::optional<std::int32_t> frontmostProcessID) {
    CleanDeskReport out;
    for (const auto item : items) { // a std::set walks in declaration order
        if (!item.isAvailable()) {
            out.skipped.push_back({item, std::string(CleanDeskSkip::notAvailable)});
        } else if (item == CleanDeskItem::otherApps) {
            if (frontmostProcessID) out.applied.push_back(item);
            else out.skipped.push_back({item, std::string(CleanDeskSkip::noFrontApp)});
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
            out.applications.push_back({window.processID, window.bundleIdentifier});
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
    std::unordered_map<std::int32_t, std::vector<Window>> byProcess;
    for (const auto& window : windows) byProcess[window.processID].push_back(window);

    std::set<CleanDeskItem> found;
    Filter out = filter;
    static const std::vector<Window> noWindows;
    for (const auto& application : applications) {
        const auto entry = byProcess.find(application.processID);
        const auto& own = entry == byProcess.end() ? noWindows : entry->second;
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

} // namespace vorn::CleanDeskFilterRules
