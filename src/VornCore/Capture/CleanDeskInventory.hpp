#pragma once

#include "VornCore/Capture/CleanDeskItem.hpp"
#include "VornCore/Geometry/ScreenRect.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

class JSONReader;

// What clean desk would leave out on the screen at one moment: every shareable window with the
// items whose leaving-out would remove it, and one summary per item. The screen-capture side
// adds the operations that fill these values from the live window list.
namespace CleanDeskInventory {

struct Window {
    std::uint32_t id = 0;        // the system's window number
    std::int32_t processID = -1; // -1: no owning application
    std::optional<std::string> bundleIdentifier;
    std::optional<std::string> appName;
    std::optional<std::string> title;
    std::int64_t layer = 0;
    ScreenRect frame; // global screen points
    bool isOnScreen = false;
    std::vector<CleanDeskItem> items; // in declaration order; empty when no item touches it
    // The design's identifier of the desktop furniture the owner draws, which the rules match
    // in place of bundleIdentifier; in memory only, never written to JSON.
    std::optional<std::string> shellBundleIdentifier{};

    bool operator==(const Window&) const = default;

    nlohmann::ordered_json toJSON() const;
    static Window fromJSON(const JSONReader& in);
};

struct ItemSummary {
    CleanDeskItem item;
    bool applied = false;
    std::optional<std::string> skippedReason; // a CleanDeskSkip reason code; absent when applied
    std::int64_t onScreenWindows = 0;         // on-screen windows this item would remove

    bool operator==(const ItemSummary&) const = default;

    nlohmann::ordered_json toJSON() const;
    static ItemSummary fromJSON(const JSONReader& in);
};

struct Report {
    std::string osVersion; // "major.minor.patch"
    std::vector<Window> windows;
    std::vector<ItemSummary> items; // one per item of CleanDeskItem::allCases, in that order

    bool operator==(const Report&) const = default;

    nlohmann::ordered_json toJSON() const;
    static Report fromJSON(const JSONReader& in);
};

} // namespace CleanDeskInventory
} // namespace vorn

template <>
struct std::hash<vorn::CleanDeskInventory::Window> {
    std::size_t operator()(const vorn::CleanDeskInventory::Window& window) const noexcept;
};

template <>
struct std::hash<vorn::CleanDeskInventory::ItemSummary> {
    std::size_t operator()(const vorn::CleanDeskInventory::ItemSummary& summary) const noexcept;
};

template <>
struct std::hash<vorn::CleanDeskInventory::Report> {
    std::size_t operator()(const vorn::CleanDeskInventory::Report& report) const noexcept;
};
