#include "VornRender/TextItems.hpp"

#include "VornDocument/Markup/ItemText.hpp"
#include "VornRender/AutoPlacement.hpp"
#include "VornRender/DrawerSupport.hpp"
#include "VornRender/PlacedItems.hpp"
#include "VornRender/RenderSession.hpp"
#include "VornRender/ShapeGeometry.hpp"
#include "VornRender/TextBox.hpp"

#include <cmath>

namespace vorn {

using namespace render;

ItemGeometry drawText(const ItemDrawing& d) {
    const auto& text = d.payload<ItemText>();
    const ResolvedStyle& style = d.style.resolved;
    RenderSession& session = d.session;
    const PixelPoint at = PlacedItems::resolvedPoint(session, text.at);
    if (PlacedItems::isBlank(text.text)) RenderErrors::throwInvalidGeometry("text is empty");

    const platform::FontDescription font = itemFont(session, style, d.item);
    const std::optional<double> maxWidth =
        text.maxWidth && std::isfinite(*text.maxWidth) && *text.maxWidth > 0 ? text.maxWidth
                                                                             : std::nullopt;
    const TextBox layout(text.text, font, sRGB(style.color), style.align, maxWidth);
    const bool pill = style.background.has_value();
    const double padH = pill ? std::round(0.5 * style.size) : 0;
    const double padV = pill ? std::round(0.26 * style.size) : 0;
    platform::Rect box{at.x, at.y, layout.size.width + 2 * padH, layout.size.height + 2 * padV};

    // Only a text on a pill is kept inside the canvas; plain words stay where they were put.
    if (const auto fit = session.geometry().fitBounds(); pill && fit) {
        const platform::Rect turned = turnAbout(text.rotation, box.center()).apply(box);
        const AutoPlacement::Fit moved = AutoPlacement::fit(toPixelRect(turned), *fit);
        box = box.offsetBy(moved.offset.dx, moved.offset.dy);
        if (!moved.fits && d.paint)
            session.warn(std::string(RenderWarning::Code::itemClipped), d.item.id,
                         "the text is larger than the visible canvas, so part of it is cut off; "
                         "shorten it, set maxWidth or use a smaller size");
    }
    const platform::AffineTransform turn = turnAbout(text.rotation, box.center());
    const platform::Rect turnedBounds = turn.apply(box);
    if (pill) {
        session.geometry().placeBody(toPixelRect(turnedBounds));
        session.geometry().coverCheck().placeMark(MarkShape::rect(toPixelRect(turnedBounds)),
                                                  "text");
    }

    ItemGeometry geometry;
    geometry.points["at"] = {box.x, box.y};
    geometry.rects["box"] = toPixelRect(box);
    geometry.bounds = reportedBounds(turnedBounds);
    if (!d.paint) return geometry;
    PlacedItems::drawWithOpacity(session, style, turnedBounds, [&] {
        auto& ctx = session.ctx;
        ctx.concatenate(turn);
        if (style.background) {
            const double radius =
                layout.lineCount < 2 ? box.height / 2 : std::min(0.45 * style.size, box.height / 2);
            ctx.setFillColor(sRGB(*style.background));
            ctx.fillPath(platform::Path::roundedRect(box, radius, radius),
                         platform::FillRule::winding);
        }
        layout.draw(ctx, {box.x + padH, box.y + padV});
    });
    return geometry;
}

} // namespace vorn
