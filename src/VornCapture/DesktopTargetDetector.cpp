#include "VornCapture/DesktopTargetDetector.hpp"

#include "VornCapture/BundleIdentifierMatching.hpp"
#include "VornCapture/CaptureGeometry.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace vorn::DesktopTargetDetector {
namespace {

constexpr std::string_view desktopOwnerBundleID = "com.apple.finder";
constexpr double minimumAlpha = 0.1;
// Coverage equal to the allowance, computed with rounding error, still passes.
constexpr double allowanceTolerance = 1.000000001;

bool covers(const WindowInfo& window, std::int32_t ownProcessID) {
    // A present alpha that is not a number fails the comparison and leaves the window out.
    return window.layer == 0 && window.isOnScreen && window.processID != ownProcessID &&
           (!window.alpha || *window.alpha >= minimumAlpha);
}

} // namespace

const std::set<CleanDeskItem>& keptForDesktop() {
    static const std::set<CleanDeskItem> kept{CleanDeskItem::desktopIcons, CleanDeskItem::widgets};
    return kept;
}

std::set<CleanDeskItem> items(const std::set<CleanDeskItem>& items, bool desktopIsTarget) {
    if (!desktopIsTarget) return items;
    std::set<CleanDeskItem> out;
    for (const auto item : items)
        if (!keptForDesktop().contains(item)) out.insert(item);
    return out;
}

bool isDesktopTarget(const WindowInfo& window) {
    return window.layer < 0 && BundleIdentifierMatching::matches(window.ruleBundleIdentifier(),
                                                                 std::string(desktopOwnerBundleID));
}

bool isDesktopTarget(const ScreenRect& area, const std::vector<WindowInfo>& windows,
                     const std::vector<DisplayInfo>& displays, std::int32_t ownProcessID) {
    const double left = std::min(area.x, area.x + area.width);
    const double top = std::min(area.y, area.y + area.height);
    const ScreenRect normalized{left, top, std::abs(area.width), std::abs(area.height)};

    std::vector<ScreenRect> pieces;
    double surface = 0;
    for (const auto& display : displays) {
        if (const auto piece = CaptureGeometry::intersection(normalized, display.frame)) {
            pieces.push_back(*piece);
            surface += piece->width * piece->height;
        }
    }
    if (pieces.empty() || !(surface > 0)) return false;
    const double allowance = surface * (1 - desktopShare) * allowanceTolerance;

    std::vector<ScreenRect> overlaps;
    double total = 0;
    bool anyConsidered = false;
    for (const auto& window : windows) {
        if (!covers(window, ownProcessID)) continue;
        anyConsidered = true;
        for (const auto& piece : pieces) {
            const auto overlap = CaptureGeometry::intersection(window.frame, piece);
            if (!overlap) continue;
            const double size = overlap->width * overlap->height;
            if (size > allowance) return false;
            overlaps.push_back(*overlap);
            total += size;
        }
    }
    if (!anyConsidered || total <= allowance) return true;
    // The plain sum counts overlapping windows twice; only the exact union can decide now.
    return !unionExceeds(overlaps, allowance);
}

bool isDesktopTarget(const std::optional<WindowInfo>& window, const ScreenRect& area,
                     const std::vector<WindowInfo>& windows,
                     const std::vector<DisplayInfo>& displays, std::int32_t ownProcessID) {
    if (window) return isDesktopTarget(*window);
    return isDesktopTarget(area, windows, displays, ownProcessID);
}

bool unionExceeds(const std::vector<ScreenRect>& rects, double threshold) {
    struct Span {
        double left, right, top, bottom;
    };
    std::vector<Span> spans;
    for (const auto& r : rects) {
        if (!(r.width > 0) || !(r.height > 0)) continue;
        spans.push_back({std::min(r.x, r.x + r.width), std::max(r.x, r.x + r.width),
                         std::min(r.y, r.y + r.height), std::max(r.y, r.y + r.height)});
    }
    std::stable_sort(spans.begin(), spans.end(),
                     [](const Span& a, const Span& b) { return a.top < b.top; });
    std::vector<double> xs;
    for (const auto& s : spans) {
        xs.push_back(s.left);
        xs.push_back(s.right);
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    if (xs.size() < 2) return false;

    double covered = 0;
    for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
        const double x0 = xs[i], x1 = xs[i + 1];
        double start = -std::numeric_limits<double>::infinity();
        double end = -std::numeric_limits<double>::infinity();
        double length = 0;
        for (const auto& s : spans) {
            if (!(s.left <= x0 && s.right >= x1)) continue;
            if (s.top <= end) {
                end = std::max(end, s.bottom);
            } else {
                if (start < end) length += end - start;
                start = s.top;
                end = s.bottom;
            }
        }
        if (start < end) length += end - start;
        covered += (x1 - x0) * length;
        if (covered > threshold) return true;
    }
    return false;
}

} // namespace vorn::DesktopTargetDetector
