#pragma once

#include "VornCapture/CleanDeskFilterRules.hpp"
#include "VornCapture/OwnWindows.hpp"
#include "VornCore/Capture/CleanDeskItem.hpp"
#include "VornCore/Capture/CleanDeskReport.hpp"
#include "VornRecord/RecordingFilterShape.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vorn {

// What a display or region recording films: everything but the app's own controls, the
// applications the user excluded and the chosen desktop clutter. Pure, any thread.
namespace RecordingContentRules {

// The same application record clean desk reads, so one list serves both sets of rules.
using Application = CleanDeskFilterRules::Application;

struct Window {
    std::uint32_t id = 0;
    std::optional<Application> owner{}; // absent: no application owns it
    bool operator==(const Window&) const = default;
};

struct LayeredWindow {
    Window window;
    std::int64_t layer = 0;
    bool operator==(const LayeredWindow&) const = default;
};

// The parts of a recording's configuration these rules read.
struct Configuration {
    std::set<std::string> excludedBundleIDs;
    std::set<CleanDeskItem> cleanDesk;
    // Clean desk hides the desktop icons and the target is not a single window.
    bool watchesFinderWindows = false;
};

struct Plan {
    RecordingFilterShape shape;
    std::optional<CleanDeskReport> report; // absent without clean-desk items
};

// The own process unless filming, and every application whose bundle identifier the user
// excluded (compared case-blind, untrimmed).
std::vector<Application> excludedApplications(const std::vector<Application>& applications,
                                              std::int32_t ownProcessID,
                                              const std::set<std::string>& excludedBundleIDs,
                                              bool filmMode);
// The app's content windows (never furniture) that stay although its process is left out.
std::vector<Window> keptWindows(const std::vector<Window>& windows, std::int32_t ownProcessID,
                                const OwnWindows& ownWindows,
                                const std::set<std::string>& excludedBundleIDs);
// In film mode clean desk never hides the app itself unless the recording's exclusions did.
CleanDeskFilterRules::Filter sparingOwnProcess(const CleanDeskFilterRules::Filter& filter,
                                               const CleanDeskFilterRules::Filter& base,
                                               std::int32_t ownProcessID, bool filmMode);
// Only kept windows whose owner is excluded need an exception; the rest are dropped.
CleanDeskFilterRules::Filter
exceptingOnlyExcludedOwners(const CleanDeskFilterRules::Filter& filter,
                            const std::vector<CleanDeskFilterRules::Window>& windows);
Plan displayFilterPlan(const Configuration& configuration,
                       const std::vector<Application>& applications,
                       const std::vector<LayeredWindow>& windows, std::int32_t ownProcessID,
                       const OwnWindows& ownWindows, std::optional<std::int32_t> frontmostProcessID,
                       const std::set<std::uint32_t>& menuBarWindowIDs, bool allowsInclusion,
                       bool filmMode);

} // namespace RecordingContentRules

} // namespace vorn

template <>
struct std::hash<vorn::RecordingContentRules::Window> {
    std::size_t operator()(const vorn::RecordingContentRules::Window& w) const noexcept;
};
