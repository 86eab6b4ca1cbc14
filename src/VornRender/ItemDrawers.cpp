#include "VornRender/ItemDrawing.hpp"

#include "VornRender/ArrowItems.hpp"
#include "VornRender/CalloutItems.hpp"
#include "VornRender/FillItems.hpp"
#include "VornRender/RenderSession.hpp"
#include "VornRender/ShapeItems.hpp"
#include "VornRender/StampItems.hpp"
#include "VornRender/StepItems.hpp"
#include "VornRender/TextItems.hpp"

namespace vorn {

namespace {

// The effect kinds are drawn by operations of the session itself, which they share with the
// spotlight's dimming and the sources; these adapters give them the common drawer form.
ItemGeometry drawBlurItem(const ItemDrawing& d) {
    return d.session.drawBlur(d.payload<ItemBlur>(), d.style, d.paint);
}
ItemGeometry drawPixelateItem(const ItemDrawing& d) {
    return d.session.drawPixelate(d.payload<ItemPixelate>(), d.item, d.paint);
}
ItemGeometry drawRedactItem(const ItemDrawing& d) {
    return d.session.drawRedact(d.payload<ItemRedact>(), d.index, d.paint);
}
ItemGeometry drawSpotlightItem(const ItemDrawing& d) {
    return d.session.drawSpotlight(d.payload<ItemSpotlight>(), d.style, d.paint);
}
ItemGeometry drawMagnifierItem(const ItemDrawing& d) {
    return d.session.drawMagnifier(d.payload<ItemMagnifier>(), d.style, d.paint);
}
ItemGeometry drawImageItem(const ItemDrawing& d) {
    return d.session.drawImageItem(d.payload<ItemImage>(), d.style, d.paint);
}

} // namespace

void RenderErrors::throwInvalidGeometry(const std::string& message) {
    throw VornError(invalidGeometry, message);
}

const ItemDrawers::Table& ItemDrawers::table() {
    // A kind gets its drawer by one line here; its items are skipped until it has one.
    static const Table drawers = [] {
        Table t{};
        t[ItemKindName::blur] = drawBlurItem;
        t[ItemKindName::pixelate] = drawPixelateItem;
        t[ItemKindName::redact] = drawRedactItem;
        t[ItemKindName::spotlight] = drawSpotlightItem;
        t[ItemKindName::magnifier] = drawMagnifierItem;
        t[ItemKindName::image] = drawImageItem;
        t[ItemKindName::fill] = drawFill;
        t[ItemKindName::arrow] = drawArrow;
        t[ItemKindName::line] = drawLine;
        t[ItemKindName::rectangle] = drawRectangle;
        t[ItemKindName::ellipse] = drawEllipse;
        t[ItemKindName::star] = drawStar;
        t[ItemKindName::polygon] = drawPolygon;
        t[ItemKindName::highlighter] = drawHighlighter;
        t[ItemKindName::pen] = drawPen;
        t[ItemKindName::stamp] = drawStamp;
        t[ItemKindName::text] = drawText;
        t[ItemKindName::step] = drawStep;
        t[ItemKindName::callout] = drawCallout;
        return t;
    }();
    return drawers;
}

ItemDrawer ItemDrawers::forKind(ItemKindName kind) { return table()[kind.value()]; }

} // namespace vorn
