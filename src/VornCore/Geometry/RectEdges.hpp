#pragma once

#include <algorithm>
#include <optional>

namespace vorn::rectEdges {

// A rectangle is never normalised when stored, so its edges come from its stored corner and a
// size of either sign. With a NaN size both edges are the corner: every comparison with NaN is
// false, which keeps a NaN from ever making a containment or overlap test succeed.
inline double minEdge(double origin, double size) {
    const double far = origin + size;
    return far < origin ? far : origin;
}

inline double maxEdge(double origin, double size) {
    const double far = origin + size;
    return origin <= far ? far : origin;
}

// The overlap of two rectangles of one kind, present only with a positive width and height.
template <class Rect>
std::optional<Rect> intersection(const Rect& a, const Rect& b) {
    const double loX = std::max(a.minX(), b.minX());
    const double hiX = std::min(a.maxX(), b.maxX());
    const double loY = std::max(a.minY(), b.minY());
    const double hiY = std::min(a.maxY(), b.maxY());
    if (!(loX < hiX && loY < hiY)) return std::nullopt;
    return Rect{loX, loY, hiX - loX, hiY - loY};
}

// The smallest rectangle covering both; an empty one still stretches it.
template <class Rect>
Rect bounds(const Rect& a, const Rect& b) {
    const double loX = std::min(a.minX(), b.minX());
    const double hiX = std::max(a.maxX(), b.maxX());
    const double loY = std::min(a.minY(), b.minY());
    const double hiY = std::max(a.maxY(), b.maxY());
    return Rect{loX, loY, hiX - loX, hiY - loY};
}

} // namespace vorn::rectEdges
