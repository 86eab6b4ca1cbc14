#pragma once

#include "VornCore/Color/ColorContrast.hpp"
#include "VornCore/Geometry/PixelRect.hpp"
#include "VornDocument/Canvas/BeautifyAnalysis.hpp"
#include "VornDocument/Markup/RGBAColor.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace vorn::platform {
class Image;
}

namespace vorn {

struct BeautifyLook;

// Measures what a look's picture-dependent choices need: the opaque bounds for trimming, the
// content inside a uniform border for balancing, and the edge colours for matching the
// background and colouring an inset line. Colour decisions are made in OKLab on un-premultiplied
// values, with medians so that a cursor or a shadow corner does not move the result. Pure
// functions: any thread.
class BeautifyAnalyzer {
public:
    // The picture in sRGB as 8-bit premultiplied red, green, blue, alpha, rows from the top.
    struct Pixels {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> bytes; // width × height × 4

        // Nothing for an image without pixels or one whose colours cannot be brought into sRGB.
        static std::optional<Pixels> of(const platform::Image& image);
        // White for a pixel of alpha below 9, else its un-premultiplied colour.
        ColorContrast::OKLab lab(int x, int y) const;
    };

    struct EdgeColors {
        RGBAColor first;  // top and left edges
        RGBAColor second; // bottom and right edges
        RGBAColor all;
    };

    static constexpr std::uint8_t opaqueThreshold = 8;

    BeautifyAnalyzer() = delete;

    // Opaque bounds only when the look trims; the pixels are read only when the look balances,
    // matches the background or has an inset, within the region (the whole image when none).
    static BeautifyAnalysis analyze(const platform::Image& image, const BeautifyLook& look,
                                    std::optional<PixelRect> region = std::nullopt);

    // The bounds of the pixels whose alpha is above the threshold; nothing for an image without
    // alpha, a fully transparent one, or one whose opaque pixels reach all four edges.
    static std::optional<PixelRect> opaqueBounds(const platform::Image& image,
                                                 std::uint8_t threshold = opaqueThreshold);
    // The region less a uniform border, when it has one and is not uniform throughout.
    static std::optional<PixelRect> contentBounds(const Pixels& pixels, const PixelRect& region);
    // The medians of the first opaque pixels met from each edge, and of the next ones in.
    static EdgeColors edgeColors(const Pixels& pixels, const PixelRect& region);
    // The lighter colour first; two colours of nearly the same lightness are spread apart.
    static std::vector<RGBAColor> matchStops(const RGBAColor& first, const RGBAColor& second);

    static ColorContrast::OKLab median(const std::vector<ColorContrast::OKLab>& colors);
    static bool isUniform(const std::vector<ColorContrast::OKLab>& colors,
                          const ColorContrast::OKLab& reference);
    // Grown to whole pixels and clipped to the bounds; sizes never below 0.
    static PixelRect integral(const PixelRect& rect, const PixelRect& bounds);
};

} // namespace vorn
