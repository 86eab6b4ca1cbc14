#pragma once

// What the self-placing drawers (text, callout, step) share: resolving their anchor point and
// drawing through an optional shadowed layer. Not part of the renderer's interface.

#include "Platform/Graphics/Geometry.hpp"
#include "VornCore/Geometry/PixelPoint.hpp"
#include "VornCore/Geometry/PixelRect.hpp"
#include "VornDocument/Markup/Position.hpp"
#include "VornDocument/Markup/ResolvedStyle.hpp"

#include <functional>
#include <string>

namespace vorn {

class RenderSession;

namespace PlacedItems {

// A position's point with default edge `center`, no target and no gap; "point is not finite".
PixelPoint resolvedPoint(RenderSession& session, const Position& position);
// Whether the text is only white space and line breaks.
bool isBlank(const std::string& text);
// Draws `body` at the style's opacity: directly when opaque and unshadowed, else in one
// transparency layer over `bounds` with the shadow; nothing when the opacity is not above 0.
void drawWithOpacity(RenderSession& session, const ResolvedStyle& style,
                     const platform::Rect& bounds, const std::function<void()>& body);

} // namespace PlacedItems

} // namespace vorn
