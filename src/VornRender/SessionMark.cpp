#include "VornRender/RenderSession.hpp"

#include "Platform/Text/TextLayout.hpp"
#include "VornRender/MarkArt.hpp"
#include "VornRender/WatermarkArt.hpp"

#include <algorithm>
#include <cmath>
#include <string>

// The frame's grain and made-with mark.

namespace vorn {

void RenderSession::drawGrain(double amount, const platform::Rect& rect) {
    if (!std::isfinite(amount) || !(amount > 0) || !GrainTile::image()) return;
    const platform::Image& tile = *GrainTile::image();
    const double cell = GrainTile::side;
    ctx.saveState();
    ctx.clipToRect(rect);
    ctx.setBlendMode(platform::BlendMode::softLight);
    ctx.setAlpha(std::min(amount, 0.2) / 0.2);
    for (double y = rect.minY(); y < rect.maxY(); y += cell)
        for (double x = rect.minX(); x < rect.maxX(); x += cell) {
            ctx.saveState();
            ctx.setInterpolationQuality(platform::InterpolationQuality::high);
            ctx.drawImage(tile, {x, y, cell, cell});
            ctx.restoreState();
        }
    ctx.restoreState();
}

void RenderSession::drawMark(const CanvasMark& mark, const platform::Rect& frame,
                             const platform::Rect& image) {
    const double unit = std::max(styleScale, 0.25);
    const auto placement = MarkArt::placement(mark.corner, frame, image, unit);
    const auto overlaps = [&](const platform::Rect& r) {
        const auto common = r.intersected(image);
        return common && !common->isEmpty();
    };
    if (!placement || overlaps(*placement)) {
        warn(std::string(RenderWarning::Code::markSkipped), std::nullopt,
             "the made-with mark did not fit beside the image; give the canvas more padding");
        return;
    }
    const platform::Rect pill = *placement;
    const double h = pill.height;
    ctx.saveState();
    const platform::Path shape = platform::Path::roundedRect(pill, h / 2, h / 2);
    ctx.setFillColor(platform::Color::sRGB(0.05, 0.06, 0.05, 0.42));
    ctx.fillPath(shape);
    ctx.setStrokeColor(platform::Color::sRGB(1, 1, 1, 0.14));
    ctx.setLineWidth(std::max(h / 40, 0.5));
    ctx.strokePath(shape);
    const platform::Rect iconSquare{pill.minX() + 0.3 * h, pill.midY() - 0.4 * h, 0.8 * h, 0.8 * h};
    if (const auto& icon = MarkArt::icon()) {
        ctx.saveState();
        ctx.setInterpolationQuality(platform::InterpolationQuality::high);
        ctx.drawImage(*icon, iconSquare);
        ctx.restoreState();
    }
    const platform::FontDescription font = MarkArt::captionFont(0.42 * h);
    const platform::TextMeasurement measured =
        platform::measureText(std::string(MarkArt::caption), font);
    WatermarkArt::drawLine(
        ctx, std::string(MarkArt::caption), font, platform::Color::sRGB(1, 1, 1, 0.94),
        {iconSquare.maxX() + 0.28 * h, pill.midY() + (measured.ascent - measured.descent) / 2});
    ctx.restoreState();
}

} // namespace vorn
