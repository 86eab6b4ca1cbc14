#pragma once

#include "Platform/Graphics/Geometry.hpp"
#include "Platform/Image/Image.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vorn::platform {
class GraphicsContext;
}

// The built-in wallpapers, drawn procedurally at any size: a two-colour gradient, soft radial
// glows over it and a film grain. The tables and the grain tile are made once, on first use
// from any thread, and never change.
namespace vorn::WallpaperArt {

struct Glow {
    std::uint32_t color = 0; // 0xRRGGBB
    double alpha = 0;        // at the centre
    double x = 0;            // fraction of the width from the left edge
    double y = 0;            // fraction of the height from the top edge
    double radius = 0;       // fraction of the longer side
};

struct Design {
    std::uint32_t from = 0; // 0xRRGGBB
    std::uint32_t to = 0;
    double angle = 0; // degrees; 90 runs from top to bottom
    std::vector<Glow> glows;
    double grain = 0; // alpha of the grain overlay
};

// By catalogue identifier.
const std::map<std::string, Design>& designs();
// What an identifier that is not built in draws: a neutral dark gradient.
const Design& fallback();
// The grain's 96 × 96 noise levels (linear grey), row by row: the low bytes of SplitMix64
// started at its own increment.
const std::vector<std::uint8_t>& grainNoise();
// 96 × 96 opaque grey noise, the same in every process; none if it could not be made.
const std::optional<platform::Image>& grainTile();
// The side of the grain cells for a rectangle whose longer side is `longerSide`: 1/12 of it,
// kept within 48...160.
double grainCell(double longerSide);

// Draws the wallpaper (the fallback for an unknown identifier, matched exactly); returns
// whether the identifier is built in.
bool draw(const std::string& id, platform::GraphicsContext& context, const platform::Rect& rect);
void draw(const Design& design, platform::GraphicsContext& context, const platform::Rect& rect);
// The wallpaper as an image of that pixel size; none for a side below 1.
std::optional<platform::Image> image(const std::string& id, int width, int height);

} // namespace vorn::WallpaperArt
