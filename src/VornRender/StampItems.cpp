#include "VornRender/StampItems.hpp"

#include "Platform/Text/TextLayout.hpp"
#include "VornDocument/Markup/ItemStamp.hpp"
#include "VornRender/DrawerSupport.hpp"
#include "VornRender/RenderSession.hpp"
#include "VornRender/ShapeGeometry.hpp"
#include "VornRender/StampArtwork.hpp"

#include <cmath>

namespace vorn {

using namespace render;

namespace {

struct StampBox {
    platform::Rect box;
    platform::Point center;
    std::optional<PixelRect> rect; // for a region placement
};

StampBox stampBox(RenderSession& session, const ItemStamp& stamp) {
    if (const auto* region = std::get_if<Region>(&stamp.placement)) {
        const PixelRect rect = session.geometry().rect(*region, false);
        const platform::Rect r = toRect(rect);
        const double side = std::min(r.width, r.height);
        return {{r.midX() - side / 2, r.midY() - side / 2, side, side}, r.center(), rect};
    }
    const PixelPoint point =
        session.geometry().resolvePoint(std::get<Position>(stamp.placement), AnchorEdge::center);
    if (!std::isfinite(point.x) || !std::isfinite(point.y))
        RenderErrors::throwInvalidGeometry("point is not finite");
    const double side = stamp.size.value_or(ItemStamp::defaultSizePoints * session.styleScale);
    if (!(side > 0) || !std::isfinite(side))
        RenderErrors::throwInvalidGeometry("stamp size must be positive");
    return {{point.x - side / 2, point.y - side / 2, side, side}, toPoint(point), std::nullopt};
}

bool isBlank(const std::string& text) {
    return text.find_first_not_of(" \t\n\r\v\f") == std::string::npos;
}

void drawLibraryStamp(platform::GraphicsContext& ctx, ItemStampName name, const RGBAColor& tint,
                      const platform::Rect& box) {
    const auto artwork = platform::AffineTransform::scale(box.width / 100, box.width / 100)
                             .concatenated(platform::AffineTransform::translation(box.x, box.y));
    RGBAColor opaque = tint;
    opaque.alpha = 255;
    const RGBAColor glyph = RGBAColors::white.contrastRatio(opaque) >= 1.8
                                ? RGBAColors::white
                                : RGBAColor{28, 28, 30, 255};
    for (const StampArtwork::Layer& layer : StampArtwork::layers(name)) {
        RGBAColor color = RGBAColors::white;
        if (layer.paint == StampArtwork::Layer::Paint::tint) color = tint;
        if (layer.paint == StampArtwork::Layer::Paint::glyph) color = glyph;
        // The parts of a layer cover their union once: drawn opaque in a layer that takes the
        // colour's alpha as a whole.
        ctx.saveState();
        ctx.setAlpha(color.alpha / 255.0);
        ctx.beginTransparencyLayer(box);
        const platform::Color paint = sRGB(color, false);
        ctx.setFillColor(paint);
        ctx.setStrokeColor(paint);
        ctx.setLineCap(platform::LineCap::round);
        ctx.setLineJoin(platform::LineJoin::round);
        ctx.setMiterLimit(10);
        for (const StampArtwork::Layer::Part& part : layer.parts) {
            const platform::Path path = part.path.transformed(artwork);
            if (part.strokeWidth) {
                ctx.setLineWidth(*part.strokeWidth * box.width / 100);
                ctx.strokePath(path);
            } else {
                ctx.fillPath(path, platform::FillRule::winding);
            }
        }
        ctx.endTransparencyLayer();
        ctx.restoreState();
    }
}

platform::TextLayout emojiLine(const std::string& text, double size) {
    platform::ParagraphStyle style;
    style.font = {"emoji", size, 400};
    return platform::TextLayout(text, style);
}

// The emoji's larger ink side fills 96 % of the box, its ink centred on the box's centre. The
// colour emoji font is a bitmap font whose glyphs keep one size whatever size is asked for, so
// the line is scaled by the context instead of by its font size.
void drawEmoji(platform::GraphicsContext& ctx, const std::string& text, const platform::Rect& box) {
    const platform::TextLayout line = emojiLine(text, 100);
    const auto ink = line.inkBounds();
    const double extent = ink ? std::max({ink->width, ink->height, 1.0}) : 1.0;
    if (!ink || !std::isfinite(extent) || !(line.size().width > 0)) return;
    const double scale = box.width * 0.96 / extent;
    ctx.saveState();
    ctx.translateBy(box.midX(), box.midY());
    ctx.scaleBy(scale, scale);
    line.draw(ctx, {-ink->midX(), -ink->midY()}, platform::Color::sRGB(0, 0, 0, 1));
    ctx.restoreState();
}

} // namespace

ItemGeometry drawStamp(const ItemDrawing& d) {
    const auto& stamp = d.payload<ItemStamp>();
    const StampBox placed = stampBox(d.session, stamp);
    const auto* emoji = std::get_if<ItemStamp::Emoji>(&stamp.symbol);
    if (emoji && isBlank(emoji->text)) RenderErrors::throwInvalidGeometry("emoji is empty");
    const platform::AffineTransform turn = turnAbout(stamp.rotation, placed.center);
    const platform::Rect bounds = turn.isIdentity() ? placed.box : turn.apply(placed.box);

    ItemGeometry geometry;
    geometry.points["at"] = toPixelPoint(placed.center);
    geometry.rects["box"] = toPixelRect(placed.box);
    if (placed.rect) geometry.rects["rect"] = *placed.rect;
    geometry.bounds = reportedBounds(bounds);
    if (!d.paint) return geometry;
    d.session.withItemLayer(d.style.resolved, bounds, platform::BlendMode::normal, [&] {
        auto& ctx = d.session.ctx;
        ctx.concatenate(turn);
        if (emoji) {
            drawEmoji(ctx, emoji->text, placed.box);
        } else {
            // Only the item's own colour tints a library stamp, never a
            // theme or preset colour.
            const auto name = std::get<ItemStampName>(stamp.symbol);
            drawLibraryStamp(ctx, name, *stamp.tint(d.item.style), placed.box);
        }
    });
    return geometry;
}

} // namespace vorn
