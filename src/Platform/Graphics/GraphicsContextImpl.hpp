#pragma once

// The inside of GraphicsContext, shared with PDFDocument; included by this layer's sources only.

#include "Platform/Graphics/GraphicsContext.hpp"

#include <cairo.h>

#include <memory>
#include <vector>

namespace vorn::platform {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct CairoDeleter {
    void operator()(cairo_t* context) const { cairo_destroy(context); }
};
struct PatternDeleter {
    void operator()(cairo_pattern_t* pattern) const { cairo_pattern_destroy(pattern); }
};
using SurfaceHandle = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using CairoHandle = std::unique_ptr<cairo_t, CairoDeleter>;
using PatternHandle = std::unique_ptr<cairo_pattern_t, PatternDeleter>;

// Throws GraphicsError naming `what` when Cairo reports a failure.
void checkCairo(cairo_status_t status, const char* what);

struct GraphicsContext::Impl {
    struct State {
        AffineTransform ctm;
        bool degenerate = false; // the transform cannot be inverted: nothing is drawn
        Color fill = Color::sRGB(0, 0, 0);
        Color stroke = Color::sRGB(0, 0, 0);
        double lineWidth = 1;
        LineCap cap = LineCap::butt;
        LineJoin join = LineJoin::miter;
        double miterLimit = 10;
        LineDash dash;
        double alpha = 1;
        BlendMode blend = BlendMode::normal;
        std::optional<Shadow> shadow;
        bool antialias = true;
        InterpolationQuality interpolation = InterpolationQuality::medium;
        // Device-sized coverage of every clip mask so far; shared and never changed once made.
        std::shared_ptr<cairo_surface_t> mask;
        bool beginsLayer = false; // this saved state was pushed by beginTransparencyLayer
    };

    Impl(SurfaceHandle surface, int width, int height, BitmapFormat format, ColorSpaceName space,
         bool pdf, Image backing = {});

    // A bitmap's pixels, which the surface draws into; declared first so that it outlives the
    // surface. Null for a PDF page.
    Image backing;
    SurfaceHandle surface;
    CairoHandle cr;
    int width;
    int height;
    BitmapFormat format;
    ColorSpaceName space;
    bool pdf;
    State state;
    std::vector<State> saved;

    // Draws through the state: shadow, then the drawing with alpha, blend mode and masks.
    // `draw` issues one drawing on the given context under its current transform.
    using Drawing = std::function<void(cairo_t*)>;
    void perform(const Drawing& draw);
    void performWithoutShadow(const Drawing& draw);
    void drawShadow(const Drawing& draw);
    void check(const char* what) const;
};

} // namespace vorn::platform
