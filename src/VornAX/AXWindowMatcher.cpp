#include "VornAX/AXWindowMatcher.hpp"

#include <cmath>

namespace vorn::AXWindowMatcher {

namespace {

constexpr double threshold = 8;

double distance(const ScreenRect& a, const ScreenRect& b) {
    const ScreenRect x = a.standardized();
    const ScreenRect y = b.standardized();
    return std::abs(x.x - y.x) + std::abs(x.y - y.y) + std::abs(x.width - y.width) +
           std::abs(x.height - y.height);
}

} // namespace

std::optional<std::size_t> bestMatch(const WindowInfo& window,
                                     const std::vector<Candidate>& candidates) {
    const auto titleMatches = [&](const Candidate& candidate) {
        return window.title && candidate.title && *window.title == *candidate.title;
    };
    std::optional<std::size_t> best;
    double bestDistance = 0;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const Candidate& candidate = candidates[i];
        if (!candidate.frame) continue;
        const double d = distance(window.frame, *candidate.frame);
        if (std::isnan(d) || d > threshold) continue;
        if (!best || d < bestDistance ||
            (d == bestDistance && titleMatches(candidate) && !titleMatches(candidates[*best]))) {
            best = i;
            bestDistance = d;
        }
    }
    if (best) return best;

    if (!window.title || window.title->empty()) return std::nullopt;
    std::optional<std::size_t> titled;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (!titleMatches(candidates[i])) continue;
        if (titled) return std::nullopt;
        titled = i;
    }
    return titled;
}

} // namespace vorn::AXWindowMatcher
