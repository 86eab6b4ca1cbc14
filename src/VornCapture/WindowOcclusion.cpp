#include "VornCapture/WindowOcclusion.hpp"

#include "VornCapture/WindowListOptions.hpp"

#include <algorithm>
#include <cmath>

namespace vorn {

WindowOcclusion WindowOcclusion::evaluate(std::uint32_t target,
                                          const std::optional<WindowServerSnapshot>& snapshot,
                                          std::int32_t ownProcessID, const OwnWindows& ownWindows) {
    if (!snapshot || !snapshot->target || snapshot->target->id != target) return unknown();
    if (!snapshot->target->isOnScreen) return offScreen();
    const auto& windows = snapshot->windows;
    const auto found = std::find_if(windows.begin(), windows.end(),
                                    [&](const WindowServerWindow& w) { return w.id == target; });
    if (found == windows.end()) return unknown();
    const auto& targetFrame = snapshot->target->frame;
    const double targetArea = std::abs(targetFrame.width * targetFrame.height);
    if (targetArea == 0 || !std::isfinite(targetArea)) return unknown();

    const auto rect = found->frame.standardized();
    std::vector<ScreenRect> covered;
    for (auto it = windows.begin(); it != found; ++it) {
        const auto& w = *it;
        if (!w.isOnScreen || w.alpha < minimumOccluderAlpha || w.layer >= systemLayer) continue;
        if (std::abs(w.frame.width) < WindowListOptions::minimumAppWindowSize ||
            std::abs(w.frame.height) < WindowListOptions::minimumAppWindowSize)
            continue;
        if (w.ownerName && WindowListOptions::systemUIOwnerNames().contains(*w.ownerName)) continue;
        // The app's own windows cover the target only when they are content a capture shows.
        if (w.processID == ownProcessID && !ownWindows.content().contains(w.id)) continue;
        if (auto overlap = w.frame.standardized().intersection(rect)) covered.push_back(*overlap);
    }
    const double area = rect.width * rect.height;
    double fraction = std::min(unionArea(covered) / area, 1.0);
    fraction = std::round(fraction * 1000) / 1000;
    if (fraction >= fullyCoveredThreshold) return WindowOcclusion::covered();
    if (fraction < clearThreshold) return clear();
    return partlyCovered(fraction);
}

std::vector<CaptureWarning> WindowOcclusion::warnings() const {
    switch (m_kind) {
    case Kind::partlyCovered:
        if (m_fraction >= CaptureWarning::partlyCoveredThreshold)
            return {CaptureWarning::windowPartlyCovered(m_fraction)};
        return {};
    case Kind::covered:
        return {CaptureWarning::windowOccluded(1.0)};
    case Kind::offScreen:
        return {CaptureWarning::windowOccluded()};
    case Kind::clear:
    case Kind::unknown:
        break;
    }
    return {};
}

double WindowOcclusion::unionArea(const std::vector<ScreenRect>& rects) {
    std::vector<ScreenRect> kept;
    for (const auto& r : rects) {
        const auto n = r.standardized();
        const double area = n.width * n.height;
        if (area != 0 && std::isfinite(area)) kept.push_back(n);
    }
    if (kept.empty()) return 0;
    std::vector<double> edges;
    for (const auto& r : kept) {
        edges.push_back(r.x);
        edges.push_back(r.x + r.width);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    double total = 0;
    for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
        const double u = edges[i], v = edges[i + 1];
        std::vector<std::pair<double, double>> spans;
        for (const auto& r : kept)
            if (r.x <= u && r.x + r.width >= v) spans.emplace_back(r.y, r.y + r.height);
        std::stable_sort(spans.begin(), spans.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        double length = 0;
        bool open = false;
        double start = 0, end = 0;
        for (const auto& [s, e] : spans) {
            if (open && s <= end) {
                end = std::max(end, e);
                continue;
            }
            if (open) length += end - start;
            start = s;
            end = e;
            open = true;
        }
        if (open) length += end - start;
        total += (v - u) * length;
    }
    return total;
}

} // namespace vorn
