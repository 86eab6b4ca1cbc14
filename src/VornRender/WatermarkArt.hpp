#pragma once

#include "Platform/Graphics/Color.hpp"
#include "Platform/Graphics/Geometry.hpp"
#include "Platform/Image/Image.hpp"
#include "Platform/Text/FontDescription.hpp"
#include "VornDocument/Canvas/CanvasWatermark.hpp"
#include "VornDocument/Markup/RGBAColor.hpp"
#include "VornRender/RenderTypes.hpp"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Planning a canvas watermark: legibility, size, place, colour, logo variant and halo, all
// decided against what lies beneath, and the watermark rasterised once into a sprite.
namespace vorn::WatermarkArt {

// The average colour (opaque) of what lies under the watermark and its mean opacity.
struct Backdrop {
    RGBAColor color{255, 255, 255, 255};
    double coverage = 0;
    bool operator==(const Backdrop&) const = default;
};

// What a watermark shows: a logo, a line of text in a font at size 100, or both.
struct Content {
    std::optional<platform::Image> logo;
    std::optional<std::string> text;
    std::optional<platform::FontDescription> font;

    // Width per unit of height.
    double aspect() const;
    // Logo at full height on the left, the text after a gap, its line 62 % of the height
    // beside a logo and the whole height without one.
    WatermarkPainter::Layout layout(double height) const;
};

using BackdropSampler = std::function<Backdrop(const platform::Rect&)>;

// Never throws. The warnings come back whether or not a plan results.
std::pair<std::optional<WatermarkPlan>, std::vector<RenderWarning>>
plan(const CanvasWatermark& watermark, std::optional<Date> createdAt, const platform::Rect& anchor,
     std::optional<platform::Rect> clear, double unit, double rasterScale,
     const std::map<std::string, platform::Image>& assets, const WatermarkTextStyle& textStyle,
     const BackdropSampler& backdrop);

// The tile rectangles (unrotated, each w × h) of a tiled watermark, row by row; the rows run
// at -30 degrees through the rectangle's centre.
std::vector<platform::Rect> tiles(const platform::Rect& rect, platform::Size size);

// The image drawn w × h, turned by `angle` into a bitmap of its own at `scale` pixels per
// unit, with that bitmap's size in units; none when a side would leave 1...8192 pixels.
std::optional<std::pair<platform::Image, platform::Size>>
turned(const platform::Image& image, double angle, platform::Size size, double scale);

Backdrop backdrop(const platform::Image& image);

// A smaller copy; never enlarges (none when the target is at least the image's size).
std::optional<platform::Image> resized(const platform::Image& image, double width, double height);

// The font at `size`; an empty family is the interface font.
platform::FontDescription font(const platform::FontDescription& font, double size);
platform::FontDescription font(const WatermarkTextStyle& style, double size);

struct LineMetrics {
    double width = 0;
    double height = 0; // ascent + descent
};
LineMetrics lineMetrics(const std::string& text, const platform::FontDescription& font,
                        double size);

// Draws one line of text with its baseline starting at `baseline`.
void drawLine(platform::GraphicsContext& context, const std::string& text,
              const platform::FontDescription& font, platform::Color color,
              platform::Point baseline);

} // namespace vorn::WatermarkArt
