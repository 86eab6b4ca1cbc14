#pragma once

#include "VornCore/Capture/CleanDeskItem.hpp"
#include "VornCore/Capture/CleanDeskReport.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class ExclusionPolicy;
struct CaptureScene;

// Clean desk as a content filter: adds the processes that draw the chosen clutter to an
// exclusion filter, keeping back the windows of each that the items do not concern. Pure.
namespace CleanDeskFilterRules {

inline constexpr std::string_view finderBundleID = "com.apple.finder";
inline constexpr std::string_view notificationCenterBundleID = "com.apple.notificationcenterui";
inline constexpr std::string_view dockBundleID = "com.apple.dock";
inline constexpr std::string_view windowManagerBundleID = "com.apple.WindowManager";
// Layers 0 to 19: application windows.
inline constexpr std::int64_t appWindowLayersBegin = 0;
inline constexpr std::int64_t appWindowLayersEnd = 20;

struct Application {
    std::int32_t processID = 0;
    std::optional<std::string> bundleIdentifier{};
    bool operator==(const Application&) const = default;
};

struct Window {
    std::uint32_t id = 0;
    std::int32_t processID = -1; // -1: no application owns it
    std::int64_t layer = 0;
    bool operator==(const Window&) const = default;
};

// The exclusion shape: excluded processes except kept windows.
struct Filter {
    std::set<std::int32_t> excludedProcessIDs;
    std::set<std::uint32_t> keptWindowIDs;

    bool hides(std::uint32_t windowID, std::int32_t processID) const {
        return excludedProcessIDs.contains(processID) && !keptWindowIDs.contains(windowID);
    }
    bool operator==(const Filter&) const = default;
};

// The inclusion shape: included processes except excepted windows.
struct Inclusion {
    std::set<std::int32_t> includedProcessIDs;
    std::set<std::uint32_t> exceptedWindowIDs;

    bool hides(std::uint32_t windowID, std::int32_t processID) const {
        return !includedProcessIDs.contains(processID) || exceptedWindowIDs.contains(windowID);
    }
    bool operator==(const Inclusion&) const = default;
};

struct Result {
    Filter filter;
    CleanDeskReport report;
    bool operator==(const Result&) const = default;
};

struct Content {
    std::vector<Application> applications;
    std::vector<Window> windows;
};

// The filter the user's exclusions alone give for a scene.
Filter baseFilter(const ExclusionPolicy& exclusion, const CaptureScene& scene);
// The scene's windows, and one application per process at its first window.
Content content(const CaptureScene& scene);
// Clean desk for a still capture over the base filter of the scene.
Result apply(const std::set<CleanDeskItem>& items, const ExclusionPolicy& exclusion,
             const CaptureScene& scene);
Result apply(const std::set<CleanDeskItem>& items, const Filter& filter,
             const std::vector<Application>& applications, const std::vector<Window>& windows,
             std::optional<std::int32_t> frontmostProcessID);

// The content `filter` leaves visible in the inclusion shape, where `base` is the filter the
// caller had before clean desk. Nothing when that shape cannot say it: a process partly hidden
// by more than its windows below the normal layer, a partly hidden process the caller had
// excluded already, or an unowned menu-bar window missing from `menuBarWindowIDs` (the
// inclusion shape never shows unowned windows, so the caller must provide for those).
std::optional<Inclusion> inclusion(const Filter& filter, const Filter& base,
                                   const std::vector<Application>& applications,
                                   const std::vector<Window>& windows,
                                   const std::set<std::uint32_t>& menuBarWindowIDs);

} // namespace CleanDeskFilterRules

} // namespace vorn

template <>
struct std::hash<vorn::CleanDeskFilterRules::Application> {
    std::size_t operator()(const vorn::CleanDeskFilterRules::Application& a) const noexcept;
};
template <>
struct std::hash<vorn::CleanDeskFilterRules::Window> {
    std::size_t operator()(const vorn::CleanDeskFilterRules::Window& w) const noexcept;
};
template <>
struct std::hash<vorn::CleanDeskFilterRules::Filter> {
    std::size_t operator()(const vorn::CleanDeskFilterRules::Filter& f) const noexcept;
};
template <>
struct std::hash<vorn::CleanDeskFilterRules::Inclusion> {
    std::size_t operator()(const vorn::CleanDeskFilterRules::Inclusion& i) const noexcept;
};
template <>
struct std::hash<vorn::CleanDeskFilterRules::Result> {
    std::size_t operator()(const vorn::CleanDeskFilterRules::Result& r) const noexcept;
};
