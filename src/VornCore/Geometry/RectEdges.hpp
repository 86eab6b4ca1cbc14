#pragma once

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

} // namespace vorn::rectEdges
