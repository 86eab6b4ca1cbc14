#pragma once

#include "Platform/Graphics/Geometry.hpp"
#include "VornRender/RenderTypes.hpp"
#include "VornRender/WatermarkArt.hpp"

#include <optional>

namespace vorn {

class FramePainter;
class RenderSession;

// The watermark of one render: planned once against this render's picture, then drawn under
// the items and, for a frame-anchored one, over the frame. Same thread as its session; the
// session and the painter must outlive it.
class FrameWatermark {
public:
    FrameWatermark(RenderSession& session, const FramePainter& frame)
        : m_session(session), m_frame(frame) {}

    // The options' plan, else the canvas watermark's, planned once (its warnings appended
    // once). Image-relative: (0, 0) is the crop's top-left.
    const std::optional<WatermarkPlan>& plan();
    // What lies under a rectangle in plan coordinates: background and photo only.
    WatermarkArt::Backdrop backdrop(const platform::Rect& rect);
    // In image pixels, inside the image clip: the plan's part over the image.
    void drawUnderItems();
    // In frame units, after the image: a frame-anchored plan's part over the padding.
    void drawOverFrame();

private:
    RenderSession& m_session;
    const FramePainter& m_frame;
    std::optional<std::optional<WatermarkPlan>> m_plan; // outer absent: not planned yet
};

} // namespace vorn
