#include "VornCore/Capture/CleanDeskInventory.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"

namespace vorn::CleanDeskInventory {

namespace {

// Absent and present hash apart, so an absent text differs from a present empty one.
std::size_t hashOptionalText(const std::optional<std::string>& text) {
    return text ? std::hash<std::string>{}(*text) + 1 : 0;
}

} // namespace

nlohmann::ordered_json Window::toJSON() const {
    nlohmann::ordered_json out = {{"id", id}, {"processID", processID}};
    putIfPresent(out, "bundleIdentifier", bundleIdentifier);
    putIfPresent(out, "appName", appName);
    putIfPresent(out, "title", title);
    out["layer"] = layer;
    out["frame"] = frame.toJSON();
    out["isOnScreen"] = isOnScreen;
    out["items"] = jsonFrom(items);
    return out;
}

Window Window::fromJSON(const JSONReader& in) {
    return {.id = in.required<std::uint32_t>("id"),
            .processID = in.required<std::int32_t>("processID"),
            .bundleIdentifier = in.optional<std::string>("bundleIdentifier"),
            .appName = in.optional<std::string>("appName"),
            .title = in.optional<std::string>("title"),
            .layer = in.required<std::int64_t>("layer"),
            .frame = in.required<ScreenRect>("frame"),
            .isOnScreen = in.required<bool>("isOnScreen"),
            .items = in.required<std::vector<CleanDeskItem>>("items"),
            .shellBundleIdentifier = std::nullopt};
}

nlohmann::ordered_json ItemSummary::toJSON() const {
    nlohmann::ordered_json out = {{"item", item.toJSON()}, {"applied", applied}};
    putIfPresent(out, "skippedReason", skippedReason);
    out["onScreenWindows"] = onScreenWindows;
    return out;
}

ItemSummary ItemSummary::fromJSON(const JSONReader& in) {
    return {.item = in.required<CleanDeskItem>("item"),
            .applied = in.required<bool>("applied"),
            .skippedReason = in.optional<std::string>("skippedReason"),
            .onScreenWindows = in.required<std::int64_t>("onScreenWindows")};
}

nlohmann::ordered_json Report::toJSON() const {
    return {{"osVersion", osVersion}, {"windows", jsonFrom(windows)}, {"items", jsonFrom(items)}};
}

Report Report::fromJSON(const JSONReader& in) {
    return {.osVersion = in.required<std::string>("osVersion"),
            .windows = in.required<std::vector<Window>>("windows"),
            .items = in.required<std::vector<ItemSummary>>("items")};
}

} // namespace vorn::CleanDeskInventory

std::size_t std::hash<vorn::CleanDeskInventory::Window>::operator()(
    const vorn::CleanDeskInventory::Window& window) const noexcept {
    using vorn::hashCombine;
    std::size_t seed = std::hash<std::uint32_t>{}(window.id);
    hashCombine(seed, std::hash<std::int32_t>{}(window.processID));
    hashCombine(seed, vorn::CleanDeskInventory::hashOptionalText(window.bundleIdentifier));
    hashCombine(seed, vorn::CleanDeskInventory::hashOptionalText(window.appName));
    hashCombine(seed, vorn::CleanDeskInventory::hashOptionalText(window.title));
    hashCombine(seed, std::hash<std::int64_t>{}(window.layer));
    hashCombine(seed, std::hash<vorn::ScreenRect>{}(window.frame));
    hashCombine(seed, std::hash<bool>{}(window.isOnScreen));
    hashCombine(seed, window.items.size());
    for (const auto item : window.items) hashCombine(seed, std::hash<vorn::CleanDeskItem>{}(item));
    hashCombine(seed, vorn::CleanDeskInventory::hashOptionalText(window.shellBundleIdentifier));
    return seed;
}

std::size_t std::hash<vorn::CleanDeskInventory::ItemSummary>::operator()(
    const vorn::CleanDeskInventory::ItemSummary& summary) const noexcept {
    std::size_t seed = std::hash<vorn::CleanDeskItem>{}(summary.item);
    vorn::hashCombine(seed, std::hash<bool>{}(summary.applied));
    vorn::hashCombine(seed, vorn::CleanDeskInventory::hashOptionalText(summary.skippedReason));
    vorn::hashCombine(seed, std::hash<std::int64_t>{}(summary.onScreenWindows));
    return seed;
}

std::size_t std::hash<vorn::CleanDeskInventory::Report>::operator()(
    const vorn::CleanDeskInventory::Report& report) const noexcept {
    std::size_t seed = std::hash<std::string>{}(report.osVersion);
    vorn::hashCombine(seed, report.windows.size());
    for (const auto& window : report.windows)
        vorn::hashCombine(seed, std::hash<vorn::CleanDeskInventory::Window>{}(window));
    vorn::hashCombine(seed, report.items.size());
    for (const auto& summary : report.items)
        vorn::hashCombine(seed, std::hash<vorn::CleanDeskInventory::ItemSummary>{}(summary));
    return seed;
}
