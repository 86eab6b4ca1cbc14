#pragma once

#include "VornCore/Geometry/PixelRect.hpp"
#include "VornCore/Image/ScanlineFill.hpp"
#include "VornVision/Pixels/RGBAImage.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace vorn {

// The pixel steps with which background removal cuts a subject out of a flat backdrop: the box
// of non-transparent pixels, its border as seeds, a flood of the backdrop colour from there,
// small enclosed pockets of backdrop absorbed, and what stays turned into a soft-edged alpha
// mask. A pixel matches the backdrop key when each of its four premultiplied bytes lies within
// the limit, alpha included. Masks are width × height bytes, row-major. Pure functions; any
// thread may call them.
namespace FlatFill {

using Box = ScanlineFill::Box; // inclusive

// red << 24 | green << 16 | blue << 8 | alpha of the pixel at the index, bytes as stored.
std::uint32_t key(const RGBAImage& pixels, std::int64_t index);

// 0...255 from a tolerance of 0...1; 0 for anything not positive and finite.
int limit(double tolerance);

// The box of the pixels with alpha 9 or more in the area (the whole image when none is given);
// nothing when there is none.
std::optional<Box> opaqueBox(const RGBAImage& pixels, const std::optional<PixelRect>& area);

// The indices of the box's outline, each once: top and bottom of every column, then left and
// right of every row between.
std::vector<std::int64_t> border(const Box& box, std::int64_t width);

// 255 for every pixel connected to a seed inside the box that matches the reference.
std::vector<std::uint8_t> fill(const RGBAImage& pixels, const std::vector<std::int64_t>& seeds,
                               std::uint32_t reference, int limit, const Box& box);

// Sets the unfilled matching pockets inside the box of at most maximumShare of the box's
// unfilled pixels, such as the inside of a letter O.
void removeHoles(std::vector<std::uint8_t>& mask, const RGBAImage& pixels, const Box& box,
                 std::uint32_t reference, int limit, double maximumShare);

struct Kept {
    std::vector<std::uint8_t> mask; // alpha per pixel; 0 outside the box
    std::optional<Box> bounds;
    std::int64_t kept = 0;
};
// Interior kept pixels get 255; edge pixels an alpha graded by their distance from the
// backdrop against their strongest kept neighbour.
Kept keptMask(const std::vector<std::uint8_t>& fill, const RGBAImage& pixels, const Box& box,
              std::uint32_t reference);

// The box of the mask bytes above the threshold; nothing when there is none.
std::optional<Box> bounds(const std::vector<std::uint8_t>& mask, std::int64_t width,
                          std::int64_t height, int threshold);

} // namespace FlatFill

} // namespace vorn
