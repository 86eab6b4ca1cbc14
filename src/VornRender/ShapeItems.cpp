#include "VornRender/ShapeItems.hpp"

#include "VornDocument/Markup/ItemEllipse.hpp"
#include "VornDocument/Markup/ItemHighlighter.hpp"
#include "VornDocument/Markup/ItemPen.hpp"
#include "VornDocument/Markup/ItemPolygon.hpp"
#include "VornDocument/Markup/ItemRectangle.hpp"
#include "VornDocument/Markup/ItemStar.hpp"
#include "VornRender/DrawerSupport.hpp"
#include "VornRender/RenderSession.hpp"
#include "VornRender/ShapeGeometry.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vorn {

using namespace render;

namespace {

// How far a stroke reaches past the bounding box of its path: half its width, more at the
// corners of square caps.
double strokeReach(double width, Stroke::LineCap cap) {
    return cap == Stroke::LineCap::square ? width / 2 * std::numbers::sqrt2 : width / 2;
}

// Fills and strokes one closed outline, turned about the centre of the rectangle it was made
// for. `pathBounds` takes the bounds from the outline even when it is not turned.
ItemGeometry drawClosedShape(const ItemDrawing& d, const platform::Path& outline,
                             const platform::Rect& rect, double rotation, bool pathBounds) {
    const ResolvedStyle& style = d.style.resolved;
    const platform::AffineTransform turn = turnAbout(rotation, rect.center());
    const platform::Path shape = applying(outline, turn);
    const bool turned = !turn.isIdentity();
    const double grow = style.strokeWidth / 2;
    const platform::Rect bounds =
        outset(((pathBounds || turned) ? shape.boundingBox() : rect), grow);

    ItemGeometry geometry;
    geometry.rects["rect"] = toPixelRect(rect);
    geometry.bounds = reportedBounds(bounds);
    if (!d.paint) return geometry;
    d.session.withItemLayer(style, bounds, platform::BlendMode::normal, [&] {
        auto& ctx = d.session.ctx;
        if (style.fill) {
            ctx.setFillColor(sRGB(*style.fill));
            ctx.fillPath(shape, platform::FillRule::winding);
        }
        if (style.strokeWidth > 0) {
            d.session.setStroke(style, style.strokeWidth, style.color, true);
            d.session.strokeFitted(shape, style, style.strokeWidth);
        }
    });
    return geometry;
}

} // namespace

ItemGeometry drawRectangle(const ItemDrawing& d) {
    const auto& item = d.payload<ItemRectangle>();
    const platform::Rect rect = toRect(d.session.geometry().rect(item.rect, false));
    double radius = std::isfinite(item.cornerRadius) ? item.cornerRadius : 0;
    radius = std::clamp(radius, 0.0, std::min(rect.width, rect.height) / 2);
    return drawClosedShape(d, platform::Path::roundedRect(rect, radius, radius), rect,
                           item.rotation, false);
}

ItemGeometry drawEllipse(const ItemDrawing& d) {
    const auto& item = d.payload<ItemEllipse>();
    // Circumscribing, so that an ellipse around an anchor encloses the anchor's rectangle.
    const platform::Rect rect = toRect(d.session.geometry().rect(item.rect, true));
    return drawClosedShape(d, platform::Path::ellipse(rect), rect, item.rotation, false);
}

ItemGeometry drawStar(const ItemDrawing& d) {
    const auto& item = d.payload<ItemStar>();
    const platform::Rect rect = toRect(d.session.geometry().rect(item.rect, false));
    return drawClosedShape(d, ShapeGeometry::star(rect, item.points, item.innerRadius), rect,
                           item.rotation, true);
}

ItemGeometry drawPolygon(const ItemDrawing& d) {
    const auto& item = d.payload<ItemPolygon>();
    if (const auto* regular = std::get_if<ItemPolygon::Regular>(&item.shape)) {
        const platform::Rect rect = toRect(d.session.geometry().rect(regular->rect, false));
        return drawClosedShape(d, ShapeGeometry::polygon(rect, regular->sides), rect, item.rotation,
                               true);
    }
    const auto points =
        d.session.geometry().points(std::get<ItemPolygon::Vertices>(item.shape).points);
    if (points.size() < 3) RenderErrors::throwInvalidGeometry("a polygon needs at least 3 points");
    const platform::Path outline = ShapeGeometry::closedPath(points);
    // Vertices are drawn where they are: the rotation is not applied.
    ItemGeometry geometry = drawClosedShape(d, outline, outline.boundingBox(), 0, true);
    geometry.rects.erase("rect");
    return geometry;
}

ItemGeometry drawHighlighter(const ItemDrawing& d) {
    const auto& item = d.payload<ItemHighlighter>();
    const ResolvedStyle& style = d.style.resolved;
    ItemGeometry geometry;
    platform::Path path;
    platform::Rect layerBounds;
    const bool freehand = std::holds_alternative<std::vector<PixelPoint>>(item.shape);
    const double width = std::max(style.strokeWidth, 1.0);
    if (freehand) {
        // Highlighter strokes are always smoothed alike, whatever the style says.
        path = SmoothPath::make(
            d.session.geometry().points(std::get<std::vector<PixelPoint>>(item.shape)), 0.5);
        const platform::Rect box = path.boundingBox();
        geometry.bounds = reportedBounds(outset(box, width / 2));
        const double reach = strokeReach(width, style.cap);
        layerBounds = outset(box, reach);
    } else {
        const PixelRect area = d.session.geometry().rect(std::get<Region>(item.shape), false);
        geometry.rects["rect"] = area;
        platform::Rect bounds = toRect(area);
        if (const auto bands = d.session.geometry().textOnlyBands(area, ItemKindName::highlighter,
                                                                  item.textOnly)) {
            platform::Rect unionOfBands = toRect(bands->front());
            for (const PixelRect& band : *bands) {
                const platform::Rect r = toRect(band);
                const double radius = std::min(0.25 * r.height, 1.5 * d.style.unit);
                path.addRoundedRect(r, radius, radius);
                unionOfBands = unionOfBands.united(r);
            }
            geometry.rects["effect"] = toPixelRect(unionOfBands);
            bounds = unionOfBands;
        } else {
            path.addRect(bounds);
        }
        geometry.bounds = reportedBounds(bounds);
        layerBounds = bounds;
    }
    if (!d.paint) return geometry;
    // Multiply darkens what lies below instead of covering it; the layer's opacity alone
    // makes it see-through, so the colour's own alpha is ignored.
    d.session.withItemLayer(style, layerBounds, platform::BlendMode::multiply, [&] {
        auto& ctx = d.session.ctx;
        const platform::Color color = sRGB(style.color, false);
        if (freehand) {
            d.session.setStroke(style, width, style.color, false);
            ctx.setStrokeColor(color);
            ctx.strokePath(path);
        } else {
            ctx.setFillColor(color);
            ctx.fillPath(path, platform::FillRule::winding);
        }
    });
    return geometry;
}

ItemGeometry drawPen(const ItemDrawing& d) {
    const auto& item = d.payload<ItemPen>();
    const ResolvedStyle& style = d.style.resolved;
    const platform::Path path =
        SmoothPath::make(d.session.geometry().points(item.points), item.smoothing);
    const double width = std::max(style.strokeWidth, 0.5);
    const platform::Rect box = path.boundingBox();
    ItemGeometry geometry;
    geometry.bounds = reportedBounds(outset(box, width / 2));
    if (!d.paint) return geometry;
    const double reach = strokeReach(width, style.cap);
    d.session.withItemLayer(style, outset(box, reach), platform::BlendMode::normal, [&] {
        d.session.setStroke(style, width, style.color, true);
        d.session.ctx.setLineJoin(platform::LineJoin::round);
        d.session.strokeFitted(path, style, width);
    });
    return geometry;
}

} // namespace vorn
