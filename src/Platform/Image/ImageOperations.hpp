#pragma once

#include "Platform/Image/Image.hpp"

#include <optional>
#include <stdexcept>

namespace vorn::platform {

// A bitmap operation that could not be carried out (a bad size, a format the operation does
// not handle, no memory for the drawing surface).
class ImageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How pixels are resampled when an image is drawn at another size: none picks the nearest
// pixel; low blends the nearest four; medium and high average every source pixel under each
// target pixel, high with a sharper filter.
enum class InterpolationQuality { none, low, medium, high };

// The part of `image` inside the rectangle (x, y, width, height), clipped to the image; nothing
// when nothing is left. Same format and colour space; any format.
std::optional<Image> crop(const Image& image, int x, int y, int width, int height);

// `image` resampled to width × height, in its own format and colour space. The edges are
// extended, not faded to transparent. Throws ImageError when a side is below 1.
Image scaled(const Image& image, int width, int height, InterpolationQuality quality);

// Draws `source` over `target` (source-over blending), stretched into the rectangle (x, y,
// width, height) in target pixels; the parts outside the target are cut off. The target keeps
// its colour space: no colour conversion happens. Throws ImageError for 16-bit images, which
// the drawing library cannot hold, and for a null target.
void draw(Image& target, const Image& source, double x, double y, double width, double height,
          InterpolationQuality quality);

} // namespace vorn::platform
