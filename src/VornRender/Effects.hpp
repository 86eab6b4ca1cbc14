#pragma once

#include "Platform/Graphics/Path.hpp"
#include "Platform/Image/Image.hpp"
#include "VornCore/Geometry/PixelRect.hpp"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace vorn {

// The pixel operations behind the obscuring items. Each takes images and rectangles in image
// pixels (top-left origin) and returns a new image, or nothing when it cannot make one; none
// draws into a render's bitmap. Results are premultiplied ARGB32 in the colour space given.
// Any thread.
class Effects {
public:
    Effects() = delete;

    // Drawn once per process from the system's secure random source and never shown: effect
    // patterns are stable within one run (a preview matches the export) and differ between
    // runs, so the averages under a secure blur cannot be reproduced elsewhere.
    static std::uint64_t processSecret();

    // Ties an effect's randomness to its item and to the size (not the place) of its area.
    static std::uint64_t seed(std::string_view itemID, const PixelRect& area);

    // One mean colour per cell of `cell` × `cell` pixels (the last row and column cut at the
    // edge), each colour channel moved by up to ±jitter. Nothing when the cell or the
    // truncated area size is not positive, or the source is not a 32-bit image.
    static std::optional<platform::Image> mosaic(const platform::Image& source,
                                                 const PixelRect& area, int cell,
                                                 const platform::ColorSpace& space, int jitter,
                                                 std::uint64_t seed);

    // A mosaic of cells of at least 8 pixels, blurred and sprinkled with noise: safe for hiding
    // text, unlike a plain blur of the real pixels.
    static std::optional<platform::Image> secureBlur(const platform::Image& source,
                                                     const PixelRect& area, double radius,
                                                     const platform::ColorSpace& space,
                                                     std::uint64_t seed);

    // A hole of a dim mask: its outline in render coordinates and the width of its soft edge
    // (0.5 or less: a hard edge).
    struct Hole {
        platform::Path path;
        double feather = 0;
    };

    // The mask a spotlight dims through, covering `visible` at `scale` mask pixels per render
    // pixel: white where the picture is dimmed, black in the holes, grey along soft edges.
    // An a8 image of grey levels; nothing when the bitmap cannot be made.
    static std::optional<platform::Image> dimMask(const PixelRect& visible,
                                                  const std::vector<Hole>& holes, double scale);

    // The cell size a secure blur of this radius uses, and the blur's standard deviation.
    static int secureBlurCell(double radius);
    static double secureBlurSigma(int cell);
};

} // namespace vorn
