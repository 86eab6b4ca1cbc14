#pragma once

#include "Platform/Graphics/Geometry.hpp"
#include "Platform/Graphics/Path.hpp"
#include "Platform/Image/Image.hpp"
#include "VornDocument/Canvas/EdgeEffect.hpp"
#include "VornDocument/Canvas/EdgeSides.hpp"

#include <optional>

namespace vorn {

// The shared shapes of torn and faded canvas edges. The torn outline depends only on the
// rectangle's size, never on where it lies or on any random input, so the editor's overlay and
// every render of the same canvas tear the same way. Stateless: any thread.
class EdgeGeometry {
public:
    EdgeGeometry() = delete;

    // A closed outline of `rect` (y down) whose listed sides are torn: teeth at most
    // `jaggedness` (and at most a quarter of the shorter side) deep, biting inwards, deep and
    // shallow by turns. Unlisted sides stay straight.
    static platform::Path tornPath(const platform::Rect& rect, EdgeSides sides, double jaggedness);

    // A grey mask (a8 image of grey levels, tagged grey) of size × scale pixels, white inside
    // and easing to black over `width` (× scale) pixels towards the listed sides. No sides give
    // an all-white mask. None when the bitmap cannot be made.
    static std::optional<platform::Image> fadeMask(const platform::Size& size, EdgeSides sides,
                                                   double width, double scale);

    // The outline an image in `rect` is shown within: torn when the effect is a torn edge with
    // sides and a positive finite jaggedness, else the rectangle rounded by `cornerRadius`.
    static platform::Path outline(const platform::Rect& rect,
                                  const std::optional<EdgeEffect>& effect, double cornerRadius);
    // The fade mask of an image of `size` when the effect is a fade with sides and a positive
    // finite width; none for any other effect or when the mask cannot be made.
    static std::optional<platform::Image>
    fadeMask(const platform::Size& size, const std::optional<EdgeEffect>& effect, double scale);
};

// The two small pictures the editor lays over its canvas view: where the image shows (mask,
// a8 grey levels, present with an edge effect) and the border (premultiplied ARGB32 in sRGB,
// present with a border of positive width). Both cover the visible image.
struct EdgeOverlay {
    std::optional<platform::Image> mask;
    std::optional<platform::Image> border;
};

} // namespace vorn
