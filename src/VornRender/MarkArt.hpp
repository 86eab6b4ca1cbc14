#pragma once

#include "Platform/Graphics/Geometry.hpp"
#include "Platform/Image/Image.hpp"
#include "Platform/Text/FontDescription.hpp"
#include "VornDocument/Canvas/CanvasMark.hpp"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// The made-with mark: a pill in a corner of the frame with the product's icon and a caption.
namespace vorn::MarkArt {

inline constexpr std::string_view caption = "Made with Kivvo Studio";

// The product icon; none while the program carries no icon artwork (the pill then shows its
// caption alone, keeping the icon's space).
const std::optional<platform::Image>& icon();
// The caption's font: the emphasised interface font.
platform::FontDescription captionFont(double fontSize);
// The caption's typographic width at that size.
double captionWidth(double fontSize);

// The pill's rectangle in the corner of `frame` beside `image`, or none when it would be
// smaller than 10 · unit.
std::optional<platform::Rect> placement(CanvasMark::Corner corner, const platform::Rect& frame,
                                        const platform::Rect& image, double unit);

} // namespace vorn::MarkArt

// The frame grain: one fixed noise tile laid over the canvas background.
namespace vorn::GrainTile {

inline constexpr int side = 128;
// The 128 × 128 grey levels, row by row: each the mean (rounded down) of the low bytes of two
// successive SplitMix64 outputs from a fixed start.
const std::vector<std::uint8_t>& noise();
// The levels as an opaque grey image; none if it could not be made.
const std::optional<platform::Image>& image();

} // namespace vorn::GrainTile
