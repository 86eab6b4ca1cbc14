#include "VornCore/Capture/DisplayLayout.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vorn {

namespace {

// Whether `a` beats `b` when the measure that matters ties. Neither beating the other is a full
// tie, which the caller settles by list order.
bool winsTie(const DisplayInfo& a, const DisplayInfo& b) {
    if (a.isPrimary != b.isPrimary) return a.isPrimary;
    return a.id < b.id;
}

double squaredDistance(const ScreenRect& frame, const ScreenPoint& point) {
    const auto along = [](double lo, double hi, double p) {
        if (p < lo) return lo - p;
        if (p > hi) return p - hi;
        if (lo <= p && p <= hi) return 0.0;
        return std::numeric_limits<double>::quiet_NaN(); // a NaN edge or point
    };
    const double dx = along(frame.minX(), frame.maxX(), point.x);
    const double dy = along(frame.minY(), frame.maxY(), point.y);
    const double squared = dx * dx + dy * dy;
    // A frame holding NaN must not win, nor block every later display from winning.
    return std::isnan(squared) ? std::numeric_limits<double>::infinity() : squared;
}

} // namespace

std::optional<DisplayInfo> DisplayLayout::primary() const {
    if (displays.empty()) return std::nullopt;
    for (const auto& display : displays)
        if (display.isPrimary) return display;
    for (const auto& display : displays)
        if (display.frame.x == 0 && display.frame.y == 0) return display;
    return displays.front();
}

double DisplayLayout::primaryDisplayHeight() const {
    const auto main = primary();
    return main ? std::abs(main->frame.height) : 0;
}

std::optional<ScreenRect> DisplayLayout::bounds() const {
    if (displays.empty()) return std::nullopt;
    ScreenRect out = displays.front().frame.standardized();
    for (std::size_t i = 1; i < displays.size(); ++i) out = out.unionWith(displays[i].frame);
    return out;
}

std::optional<DisplayInfo> DisplayLayout::display(std::uint32_t id) const {
    for (const auto& display : displays)
        if (display.id == id) return display;
    return std::nullopt;
}

std::optional<DisplayInfo> DisplayLayout::display(const ScreenPoint& containing) const {
    const DisplayInfo* best = nullptr;
    for (const auto& display : displays) {
        if (!display.frame.contains(containing)) continue;
        if (best == nullptr || winsTie(display, *best)) best = &display;
    }
    if (best == nullptr) return std::nullopt;
    return *best;
}

std::optional<DisplayInfo> DisplayLayout::nearestDisplay(const ScreenPoint& point) const {
    const DisplayInfo* best = nullptr;
    double bestDistance = 0;
    for (const auto& display : displays) {
        const double distance = squaredDistance(display.frame, point);
        if (best == nullptr || distance < bestDistance ||
            (distance == bestDistance && winsTie(display, *best))) {
            best = &display;
            bestDistance = distance;
        }
    }
    if (best == nullptr) return std::nullopt;
    return *best;
}

std::vector<DisplayLayout::Intersection>
DisplayLayout::intersections(const ScreenRect& rect) const {
    std::vector<Intersection> out;
    for (const auto& display : displays)
        if (const auto overlap = display.frame.intersection(rect))
            out.push_back({display, *overlap});
    std::stable_sort(out.begin(), out.end(), [](const Intersection& a, const Intersection& b) {
        const double areaA = a.overlap.area(), areaB = b.overlap.area();
        if (areaA != areaB) return areaA > areaB;
        return winsTie(a.display, b.display);
    });
    return out;
}

std::optional<DisplayInfo> DisplayLayout::dominantDisplay(const ScreenRect& rect) const {
    if (const auto overlapping = intersections(rect); !overlapping.empty())
        return overlapping.front().display;
    // Only a rectangle without area on any display gets here, such as a zero-width one.
    const ScreenPoint centre{(rect.minX() + rect.maxX()) / 2, (rect.minY() + rect.maxY()) / 2};
    if (auto holder = display(centre)) return holder;
    return nearestDisplay(centre);
}

ScreenRect DisplayLayout::appKitFrame(const DisplayInfo& display) const {
    return display.frame.appKitRect(primaryDisplayHeight());
}

nlohmann::ordered_json DisplayLayout::toJSON() const { return {{"displays", jsonFrom(displays)}}; }

DisplayLayout DisplayLayout::fromJSON(const JSONReader& in) {
    return {in.required<std::vector<DisplayInfo>>("displays")};
}

} // namespace vorn

std::size_t
std::hash<vorn::DisplayLayout>::operator()(const vorn::DisplayLayout& layout) const noexcept {
    std::size_t seed = layout.displays.size();
    for (const auto& display : layout.displays)
        vorn::hashCombine(seed, std::hash<vorn::DisplayInfo>{}(display));
    return seed;
}
