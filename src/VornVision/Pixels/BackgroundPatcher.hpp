#pragma once

#include "Platform/Image/Image.hpp"
#include "VornCore/Color/SRGBColor.hpp"
#include "VornCore/Geometry/PixelRect.hpp"

#include <optional>

namespace vorn {

// Repaint for the area under an erased or moved element, and how rough the backdrop around it
// is, so that a caller can tell a clean fill from one that will show.
struct BackgroundPatch {
    PixelRect rect;        // the hole grown by the margin, integral and cut to the image
    platform::Image image; // rect's size, opaque
    double roughness = 0;  // largest 90th-percentile OKLab deviation of a side from its trend
    int sides = 0;         // sides that could be sampled, 1...4

    bool looksClean() const;
    // Patch coordinates; nothing outside the patch.
    std::optional<SRGBColor> color(int x, int y) const;
};

// Builds patches from the two pixel lines just outside each side of the hole, blended across it
// as a Coons patch. Pure functions; any thread may call them.
namespace BackgroundPatcher {

inline constexpr int margin = 2;
inline constexpr double roughLimit = 0.035;

// Nothing when the hole misses the image or no side has two pixel lines inside the image.
std::optional<BackgroundPatch> patch(const platform::Image& image, const PixelRect& hole,
                                     int margin);

} // namespace BackgroundPatcher

} // namespace vorn
