#pragma once

#include "Platform/Graphics/Color.hpp"
#include "Platform/Image/Image.hpp"
#include "VornCore/Geometry/PixelPoint.hpp"
#include "VornCore/Geometry/PixelRect.hpp"
#include "VornDocument/Markup/RGBAColor.hpp"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace vorn {

// The pixels a paint bucket covered: a mask of the whole searched image (255 filled, 0 not),
// the bounds of the filled pixels and their count. Copies share the immutable mask.
struct FloodFillRegion {
    // a8, the searched image's size; a byte of a filled pixel is 255. The mask is the storage
    // of the filled bytes, so a region costs about width × height bytes.
    platform::Image mask;
    PixelRect bounds;
    std::int64_t pixelCount = 0; // at least 1
    int width = 0;
    int height = 0;

    bool isFilled(std::int64_t x, std::int64_t y) const;
    // Whether anything is filled at the point or on two rings of probes around it (radius / 2
    // and radius, 12 probes each). Hit testing of fill items.
    bool isFilled(const PixelPoint& point, double radius) const;
    // The mask cut to the rectangle rounded outwards and clipped to the image; none when
    // nothing of it is inside. The whole image gives the region's own mask.
    std::optional<platform::Image> croppedMask(const PixelRect& rect) const;
};

// The paint-bucket search. Stateless: every function may run on any thread.
class FloodFill {
public:
    // Images with more pixels are not searched at all: the search needs five bytes per pixel,
    // and a render refuses outputs past this size too.
    static constexpr std::int64_t maxPixels = std::int64_t{1} << 28;

    FloodFill() = delete;

    // The pixels connected to the seed (side neighbours only), or every pixel of the image,
    // whose premultiplied bytes each lie within the tolerance's limit of the seed pixel's.
    // None for an empty or too large image, a seed outside it or a bitmap that cannot be made.
    // Takes a render hold.
    static std::optional<FloodFillRegion>
    region(const platform::Image& image, const PixelPoint& seed, double tolerance, bool contiguous);
    // Whether an image of this size may be searched; checked before anything is allocated.
    static bool searchable(std::int64_t width, std::int64_t height);
    // 0 … 255: round(min(tolerance, 1) × 255) for a positive finite tolerance, else 0.
    static int limit(double tolerance);

    // A copy of the image with each rectangle (image pixels, top-left origin) filled opaque in
    // its colour, whatever the colour's alpha. The image itself for an empty list or when no
    // bitmap can be made. The first form takes a render hold and the image's working space.
    static platform::Image burningIn(const std::vector<std::pair<PixelRect, RGBAColor>>& rects,
                                     const platform::Image& image);
    static platform::Image burningIn(const std::vector<std::pair<PixelRect, RGBAColor>>& rects,
                                     const platform::Image& image, platform::ColorSpaceName space);
};

} // namespace vorn
