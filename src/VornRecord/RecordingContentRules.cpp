#include "VornRecord/RecordingContentRules.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/Text/UnicodeText.hpp"

#include <algorithm>
#include <unordered_map>

namespace vorn::RecordingContentRules {
namespace {

// Case-blind but untrimmed: a blank around an identifier makes it another identifier here.
bool isExcluded(const std::optional<std::string>& bundleIdentifier,
                const std::set<std::string>& excludedBundleIDs) {
    if (!bundleIdentifier) return false;
    const auto wanted = rootLowerCased(*bundleIdentifier);
    return std::any_of(excludedBundleIDs.begin(), excludedBundleIDs.end(),
                       [&](const std::string& id) { return rootLowerCased(id) == wanted; });
}

} // namespace

std::vector<Application> excludedApplications(const std::vector<Application>& applications,
                                              std::int32_t ownProcessID,
                                              const std::set<std::string>& excludedBundleIDs,
                                              bool filmMode) {
    std::vector<Application> out;
    for (const auto& application : applications)
        if ((application.processID == ownProcessID && !filmMode) ||
            isExcluded(application.bundleIdentifier, excludedBundleIDs))
            out.push_back(application);
    return out;
}

std::vector<Window> keptWindows(const std::vector<Window>& windows, std::int32_t ownProcessID,
                                const OwnWindows& ownWindows,
                                const std::set<std::string>& excludedBundleIDs) {
    std::vector<Window> out;
    for (const auto& window : windows) {
        if (!ownWindows.content().contains(window.id) || ownWindows.furniture().contains(window.id))
            continue;
        if (!window.owner || window.owner->processID != ownProcessID) continue;
        if (isExcluded(window.owner->bundleIdentifier, excludedBundleIDs)) continue;
        out.push_back(window);
    }
    return out;
}

CleanDeskFilterRules::Filter sparingOwnProcess(const CleanDeskFilterRules::Filter& filter,
                                               const CleanDeskFilterRules::Filter& base,
                                               std::int32_t ownProcessID, bool filmMode) {
    auto out = filter;
    if (filmMode && !base.excludedProcessIDs.contains(ownProcessID))
        out.excludedProcessIDs.erase(ownProcessID);
    return out;
}

CleanDeskFilterRules::Filter
exceptingOnlyExcludedOwners(const CleanDeskFilterRules::Filter& filter,
                            const std::vector<CleanDeskFilterRules::Window>& windows) {
    std::unordered_map<std::uint32_t, std::int32_t> owners;
    for (const auto& window : windows) owners[window.id] = window.processID; // the later wins
    auto out = filter;
    out.keptWindowIDs.clear();
    for (const auto id : filter.keptWindowIDs) {
        const auto owner = owners.find(id);
        if (owner != owners.end() && filter.excludedProcessIDs.contains(owner->second))
            out.keptWindowIDs.insert(id);
    }
    return out;
}

Plan displayFilterPlan(const Configuration& configuration,
                       const std::vector<Application>& applications,
                       const std::vector<LayeredWindow>& windows, std::int32_t ownProcessID,
                       const OwnWindows& ownWindows, std::optional<std::int32_t> frontmostProcessID,
                       const std::set<std::uint32_t>& menuBarWindowIDs, bool allowsInclusion,
                       bool filmMode) {
    CleanDeskFilterRules::Filter base;
    for (const auto& application : excludedApplications(applications, ownProcessID,
                                                        configuration.excludedBundleIDs, filmMode))
        base.excludedProcessIDs.insert(application.processID);
    std::vector<Window> plain;
    for (const auto& layered : windows) plain.push_back(layered.window);
    for (const auto& window :
         keptWindows(plain, ownProcessID, ownWindows, configuration.excludedBundleIDs))
        base.keptWindowIDs.insert(window.id);

    std::vector<CleanDeskFilterRules::Window> ruleWindows;
    for (const auto& layered : windows)
        ruleWindows.push_back({layered.window.id,
                               layered.window.owner ? layered.window.owner->processID : -1,
                               layered.layer});

    const auto result = CleanDeskFilterRules::apply(configuration.cleanDesk, base, applications,
                                                    ruleWindows, frontmostProcessID);
    auto filter = sparingOwnProcess(result.filter, base, ownProcessID, filmMode);
    filter = exceptingOnlyExcludedOwners(filter, ruleWindows);
    auto shape =
        RecordingFilterShape::make(configuration.watchesFinderWindows, base, filter, applications,
                                   ruleWindows, menuBarWindowIDs, allowsInclusion);
    std::optional<CleanDeskReport> report;
    if (!configuration.cleanDesk.empty()) report = result.report;
    return {std::move(shape), std::move(report)};
}

} // namespace vorn::RecordingContentRules

std::size_t std::hash<vorn::RecordingContentRules::Window>::operator()(
    const vorn::RecordingContentRules::Window& w) const noexcept {
    std::size_t seed = std::hash<std::uint32_t>()(w.id);
    if (w.owner)
        vorn::hashCombine(seed, std::hash<vorn::RecordingContentRules::Application>()(*w.owner));
    return seed;
}
