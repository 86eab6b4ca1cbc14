#pragma once

#include "Platform/Graphics/Color.hpp"
#include "Platform/Graphics/Geometry.hpp"
#include "Platform/Text/TextLayout.hpp"
#include "VornDocument/Markup/FontWeight.hpp"
#include "VornDocument/Markup/Style.hpp"

#include <optional>
#include <string>

namespace vorn {

class RenderSession;
struct Item;
struct ResolvedStyle;

// The text layout items are drawn from: a string wrapped in one font, colour and alignment to
// an optional width. Coordinates are top-left, in the `frameSize` rectangle. A plain value.
struct TextBox {
    TextBox(const std::string& text, const platform::FontDescription& font, platform::Color color,
            Style::TextAlign align, std::optional<double> maxWidth);

    platform::Size size; // the laid-out size, each side rounded up
    int lineCount = 0;
    platform::Size frameSize; // size plus 1 on each side: the rectangle the lines are set in
    platform::Color color;

    // The union of the glyph outlines; none without visible ink.
    std::optional<platform::Rect> inkBounds() const;
    // Draws the lines with the frame's top-left corner at `origin`.
    void draw(platform::GraphicsContext& context, platform::Point origin) const;

private:
    platform::TextLayout m_frame; // laid out in the frame's width, so alignment is within it
};

// The font of a text-bearing item: the style's family at `size` (the style's size when
// absent) and weight. A family that is not installed falls back to the system font and adds a
// "font_fallback" warning for the item on every call.
platform::FontDescription itemFont(RenderSession& session, const ResolvedStyle& style,
                                   const Item& item, std::optional<double> size = std::nullopt);

// Measures of a text set in one unwrapped, left-aligned line per hard break, in opaque black.
// A family that is not installed measures with the fallback font, silently. Pure; any thread.
namespace TextItemMetrics {
std::optional<platform::Rect> inkBounds(const std::string& text, const std::string& font,
                                        double size, FontWeight weight);
platform::Size layoutSize(const std::string& text, const std::string& font, double size,
                          FontWeight weight);
// The share of the ink rectangle's pixels the glyphs make darker than middle grey; none
// without ink or for a raster of 4,000,000 pixels or more.
std::optional<double> inkCoverage(const std::string& text, const std::string& font, double size,
                                  FontWeight weight);
} // namespace TextItemMetrics

} // namespace vorn
