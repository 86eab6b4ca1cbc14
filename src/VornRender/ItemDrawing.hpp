#pragma once

#include "VornCore/VornError.hpp"
#include "VornDocument/Markup/Item.hpp"
#include "VornDocument/Markup/ItemKindName.hpp"
#include "VornRender/RenderTypes.hpp"

#include <array>
#include <cstddef>
#include <string>

namespace vorn {

class RenderSession;

// The seam between the draw pass and the drawers of the item kinds.
//
// The draw pass of a RenderSession calls one drawer per item, in document order, through the
// table below. Every kind's drawer is a free function `ItemGeometry drawX(const ItemDrawing&)`,
// declared in the header of its kind's source file (ShapeItems.hpp, TextItems.hpp, ...) and entered
// in the table in ItemDrawers.cpp; nothing else of the session changes when a kind gets a drawer.
//
// What a drawer may rely on:
// - `item.kind` holds the payload of the kind the drawer is entered for (`payload<ItemArrow>()`).
// - `style` is the item's resolved style: every length already in image pixels; `style.unit`
//   is the style scale (image pixels per style point) by which the drawer multiplies its own
//   built-in lengths (gaps, paddings, default sizes); lengths the item sets are used as given.
// - `session.ctx` is in image pixels (top-left origin, y down), clipped to the image shape. The
//   pass saves the graphics state before the call and restores it after, also when the drawer
//   throws; a drawer still balances its own saves and restores.
// - `paint` false means measure only: compute the same placement and geometry, draw nothing
//   and add no placement warnings (hidden items are measured so).
//
// What a drawer owes:
// - It returns the item's geometry in image pixels: named points and rectangles, the bounds of
//   what it draws (after rotation), and the number a step shows.
// - Input it cannot draw throws VornError: RenderErrors::invalidGeometry or
//   RenderErrors::missingAsset with a fixed sentence naming the item's field in single quotes,
//   or a resolver's error unchanged. The pass turns it into a warning with the item's id and
//   marks the item skipped; only whole-render failures may escape a render.
// - Other problems are warnings through `session.warn(code, itemID, message)`.
//
// Session services a drawer uses (RenderSession.hpp): `geometry()` for region, anchor and
// point resolution, the fit bounds, text lines, redaction coverage, placed bodies and the
// placed-mark checks; `sources()` for the sample and visible pictures; `withItemLayer` for
// opacity, blend and shadow, `applyShadow`, `setStroke` and `strokeFitted`; and `itemStyle`
// for other items' styles.
struct ItemDrawing {
    RenderSession& session;
    const Item& item;
    std::size_t index; // the item's index in the document
    const ItemStyle& style;
    bool paint;

    template <class Payload>
    const Payload& payload() const {
        return *item.kind.as<Payload>();
    }
};

using ItemDrawer = ItemGeometry (*)(const ItemDrawing&);

// The error codes of item drawers; the draw pass maps them to warning codes.
namespace RenderErrors {
inline const VornError::Code invalidGeometry{"render_invalid_geometry"};
inline const VornError::Code missingAsset{"render_missing_asset"};

// Throws invalid geometry with the message.
[[noreturn]] void throwInvalidGeometry(const std::string& message);
} // namespace RenderErrors

namespace ItemDrawers {
using Table = std::array<ItemDrawer, ItemKindName::allCases.size()>;

// The drawer of each kind by its index in ItemKindName::allCases; null for a kind that has no
// drawer yet (the pass then skips its items without painting them). Built once; any thread.
const Table& table();
ItemDrawer forKind(ItemKindName kind);
} // namespace ItemDrawers

} // namespace vorn
