#pragma once

#include "Platform/Graphics/GraphicsContext.hpp"
#include "Platform/Graphics/Path.hpp"
#include "VornDocument/Canvas/CanvasBackground.hpp"
#include "VornDocument/Canvas/CanvasMark.hpp"
#include "VornDocument/Canvas/EdgeEffect.hpp"

#include <optional>

namespace vorn {

class RenderSession;

// The canvas around the image of one render: background and grain, the made-with mark, the
// inset plate or the frame shadow, the image's shape with its torn or faded edges, and the
// border. Works in the session context in frame units and reports through the session's
// warnings. Holds no state of its own; same thread as its session, which must outlive it.
class FramePainter {
public:
    explicit FramePainter(RenderSession& session) : m_session(session) {}

    // Paints a background into any context; false when its image asset was not supplied.
    bool paintBackground(const CanvasBackground& background, const platform::Rect& rect,
                         platform::GraphicsContext& context) const;
    // Paints into the session context, warning "missing_asset" when it could not.
    void drawBackground(const CanvasBackground& background, const platform::Rect& rect);
    // Lays the frame grain over the rectangle at the amount (full strength from 0.2).
    void drawGrain(double amount, const platform::Rect& rect);
    // The made-with pill beside the image, or a "mark_skipped" warning when it has no room.
    void drawMark(const CanvasMark& mark, const platform::Rect& frame, const platform::Rect& image);
    // The mark's corner, moved along its edge away from a frame watermark in the same corner.
    CanvasMark markAvoidingWatermark(CanvasMark mark) const;

    // Saves the graphics state for the image after drawing the inset plate, which then casts
    // the frame shadow, or else beginning the layer that casts it around the image. True when
    // such a layer was begun: endShadowLayer() ends it before the state is restored.
    bool beginImage();
    void endShadowLayer();
    // Clips to the image shape and, when the frame shows a faded edge, to the fade mask over
    // the image rectangle.
    void clipToImageShape();
    // The image shape in frame units: the torn outline of the image rectangle when the frame
    // shows a torn edge, else its rounded rectangle.
    platform::Path imageShape() const;
    // Inside the image edge, along the image shape, when the canvas has a visible border.
    void drawBorder();
    // The image rectangle in frame units.
    platform::Rect imageRect() const;

private:
    double imageCornerRadius() const;
    bool frameShadowCounts() const;
    double insetWidth() const;
    void drawInsetPlate(double width);
    // The canvas edge effect when the frame shows one, else none.
    const std::optional<EdgeEffect>& shownEdgeEffect() const;

    RenderSession& m_session;
};

} // namespace vorn
