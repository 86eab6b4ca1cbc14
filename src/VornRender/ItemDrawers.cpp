#include "VornRender/ItemDrawing.hpp"

#include "VornRender/ArrowItems.hpp"
#include "VornRender/CalloutItems.hpp"
#include "VornRender/EffectItems.hpp"
#include "VornRender/FillItems.hpp"
#include "VornRender/ShapeItems.hpp"
#include "VornRender/StampItems.hpp"
#include "VornRender/StepItems.hpp"
#include "VornRender/TextItems.hpp"

namespace vorn {

void RenderErrors::throwInvalidGeometry(const std::string& message) {
    throw VornError(invalidGeometry, message);
}

const ItemDrawers::Table& ItemDrawers::table() {
    // A kind gets its drawer by one line here; its items are skipped until it has one.
    static const Table drawers = [] {
        Table t{};
        t[ItemKindName::blur] = drawBlur;
        t[ItemKindName::pixelate] = drawPixelate;
        t[ItemKindName::redact] = drawRedact;
        t[ItemKindName::spotlight] = drawSpotlight;
        t[ItemKindName::magnifier] = drawMagnifier;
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
