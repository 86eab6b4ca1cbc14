#include "Platform/Graphics/GraphicsContext.hpp"

#include "Platform/Graphics/GraphicsContextImpl.hpp"
#include "Platform/Graphics/GraphicsError.hpp"
#include "Platform/Graphics/ImageFilters.hpp"
#include "Platform/Image/CairoFilter.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

namespace vorn::platform {

static_assert(std::endian::native == std::endian::little, "pixel bytes are read as B, G, R, A");

void checkCairo(cairo_status_t status, const char* what) {
    if (status != CAIRO_STATUS_SUCCESS)
        throw GraphicsError(std::string(what) + ": " + cairo_status_to_string(status));
}

namespace {

cairo_operator_t cairoOperator(BlendMode mode) {
    switch (mode) {
    case BlendMode::normal:
        return CAIRO_OPERATOR_OVER;
    case BlendMode::multiply:
        return CAIRO_OPERATOR_MULTIPLY;
    case BlendMode::screen:
        return CAIRO_OPERATOR_SCREEN;
    case BlendMode::overlay:
        return CAIRO_OPERATOR_OVERLAY;
    case BlendMode::darken:
        return CAIRO_OPERATOR_DARKEN;
    case BlendMode::lighten:
        return CAIRO_OPERATOR_LIGHTEN;
    case BlendMode::colorDodge:
        return CAIRO_OPERATOR_COLOR_DODGE;
    case BlendMode::colorBurn:
        return CAIRO_OPERATOR_COLOR_BURN;
    case BlendMode::softLight:
        return CAIRO_OPERATOR_SOFT_LIGHT;
    case BlendMode::hardLight:
        return CAIRO_OPERATOR_HARD_LIGHT;
    case BlendMode::difference:
        return CAIRO_OPERATOR_DIFFERENCE;
    case BlendMode::exclusion:
        return CAIRO_OPERATOR_EXCLUSION;
    case BlendMode::hue:
        return CAIRO_OPERATOR_HSL_HUE;
    case BlendMode::saturation:
        return CAIRO_OPERATOR_HSL_SATURATION;
    case BlendMode::color:
        return CAIRO_OPERATOR_HSL_COLOR;
    case BlendMode::luminosity:
        return CAIRO_OPERATOR_HSL_LUMINOSITY;
    case BlendMode::clear:
        return CAIRO_OPERATOR_CLEAR;
    case BlendMode::copy:
        return CAIRO_OPERATOR_SOURCE;
    case BlendMode::sourceIn:
        return CAIRO_OPERATOR_IN;
    case BlendMode::sourceOut:
        return CAIRO_OPERATOR_OUT;
    case BlendMode::sourceAtop:
        return CAIRO_OPERATOR_ATOP;
    case BlendMode::destinationOver:
        return CAIRO_OPERATOR_DEST_OVER;
    case BlendMode::destinationIn:
        return CAIRO_OPERATOR_DEST_IN;
    case BlendMode::destinationOut:
        return CAIRO_OPERATOR_DEST_OUT;
    case BlendMode::destinationAtop:
        return CAIRO_OPERATOR_DEST_ATOP;
    case BlendMode::xorMode:
        return CAIRO_OPERATOR_XOR;
    case BlendMode::plusLighter:
        return CAIRO_OPERATOR_ADD;
    }
    return CAIRO_OPERATOR_OVER;
}

cairo_matrix_t cairoMatrix(const AffineTransform& t) { return {t.a, t.b, t.c, t.d, t.tx, t.ty}; }

cairo_format_t surfaceFormat(BitmapFormat format) {
    switch (format) {
    case BitmapFormat::argb32Premultiplied:
        return CAIRO_FORMAT_ARGB32;
    case BitmapFormat::grey8:
        return CAIRO_FORMAT_RGB24; // drawn in colour, read back as grey
    case BitmapFormat::alpha8:
        return CAIRO_FORMAT_A8;
    }
    return CAIRO_FORMAT_ARGB32;
}

PixelFormat backingFormat(BitmapFormat format) {
    switch (format) {
    case BitmapFormat::argb32Premultiplied:
        return PixelFormat::argb32Premultiplied;
    case BitmapFormat::grey8:
        return PixelFormat::rgb24;
    case BitmapFormat::alpha8:
        return PixelFormat::a8;
    }
    return PixelFormat::argb32Premultiplied;
}

// Checked before any pixels are allocated, so an impossible size costs nothing.
void checkBitmapSize(int width, int height) {
    if (width < 1 || height < 1)
        throw GraphicsError("a bitmap needs a width and height of at least 1, not " +
                            std::to_string(width) + "x" + std::to_string(height));
    constexpr int cairoLimit = 32767;
    if (width > cairoLimit || height > cairoLimit)
        checkCairo(CAIRO_STATUS_INVALID_SIZE, "cannot make the bitmap");
}

// Pixels for a bitmap of the format, zero-filled or left for the caller to fill.
Image bitmapPixels(int width, int height, BitmapFormat format, bool zeroed) {
    checkBitmapSize(width, height);
    try {
        return zeroed ? Image(width, height, backingFormat(format))
                      : Image::forOverwrite(width, height, backingFormat(format));
    } catch (const std::bad_alloc&) {
        checkCairo(CAIRO_STATUS_NO_MEMORY, "cannot make the bitmap");
    } catch (const std::length_error&) {
        checkCairo(CAIRO_STATUS_INVALID_SIZE, "cannot make the bitmap");
    }
    return {};
}

// A surface that draws straight into the image's pixels, so that makeImage can hand them over
// instead of copying a whole frame.
SurfaceHandle surfaceOver(Image& pixels, BitmapFormat format) {
    SurfaceHandle surface(cairo_image_surface_create_for_data(
        pixels.mutablePixels(), surfaceFormat(format), pixels.width(), pixels.height(),
        static_cast<int>(pixels.stride())));
    checkCairo(cairo_surface_status(surface.get()), "cannot make the bitmap");
    return surface;
}

ColorSpaceName spaceOf(const ColorSpace& space) {
    switch (space.kind) {
    case ColorSpace::Kind::displayP3:
        return ColorSpaceName::displayP3;
    case ColorSpace::Kind::grey:
        return ColorSpaceName::deviceGrey;
    default:
        return ColorSpaceName::sRGB;
    }
}

ColorSpace tagOf(ColorSpaceName space) {
    ColorSpace tag;
    switch (space) {
    case ColorSpaceName::sRGB:
        tag.kind = ColorSpace::Kind::sRGB;
        break;
    case ColorSpaceName::displayP3:
        tag.kind = ColorSpace::Kind::displayP3;
        break;
    case ColorSpaceName::deviceGrey:
        tag.kind = ColorSpace::Kind::grey;
        break;
    }
    return tag;
}

cairo_format_t imageFormat(const Image& image) {
    switch (image.format()) {
    case PixelFormat::argb32Premultiplied:
        return CAIRO_FORMAT_ARGB32;
    case PixelFormat::rgb24:
        return CAIRO_FORMAT_RGB24;
    case PixelFormat::a8:
        return CAIRO_FORMAT_A8;
    case PixelFormat::rgba64Premultiplied:
        break;
    }
    throw GraphicsError("16-bit images cannot be drawn");
}

// A surface over the image's pixels. Cairo only reads from a source, so sharing the image's
// bytes is safe while the surface is used at once, as bitmap targets do. A PDF keeps its
// sources until the file is finished, so `ownCopy` gives it pixels of its own.
SurfaceHandle sourceSurface(const Image& image, bool ownCopy) {
    const cairo_format_t format = imageFormat(image);
    SurfaceHandle surface;
    if (ownCopy) {
        surface.reset(cairo_image_surface_create(format, image.width(), image.height()));
        checkCairo(cairo_surface_status(surface.get()), "cannot copy the image");
        cairo_surface_flush(surface.get());
        unsigned char* data = cairo_image_surface_get_data(surface.get());
        const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface.get()));
        const std::size_t rowBytes = static_cast<std::size_t>(image.width()) *
                                     static_cast<std::size_t>(bytesPerPixel(image.format()));
        for (int y = 0; y < image.height(); ++y)
            std::memcpy(data + stride * static_cast<std::size_t>(y), image.row(y), rowBytes);
        cairo_surface_mark_dirty(surface.get());
    } else {
        surface.reset(cairo_image_surface_create_for_data(
            const_cast<unsigned char*>(image.pixels()), format, image.width(), image.height(),
            static_cast<int>(image.stride())));
        checkCairo(cairo_surface_status(surface.get()), "cannot read the image");
    }
    return surface;
}

void addPath(cairo_t* cr, const Path& path) {
    cairo_new_path(cr);
    for (const PathElement& e : path.elements()) {
        const auto& p = e.points;
        switch (e.kind) {
        case PathElement::Kind::moveTo:
            cairo_move_to(cr, p[0].x, p[0].y);
            break;
        case PathElement::Kind::lineTo:
            cairo_line_to(cr, p[0].x, p[0].y);
            break;
        case PathElement::Kind::quadCurveTo: {
            // Cairo has cubic curves only; this is the exact cubic of the quadratic.
            double x0 = p[0].x, y0 = p[0].y;
            if (cairo_has_current_point(cr)) cairo_get_current_point(cr, &x0, &y0);
            cairo_curve_to(cr, x0 + 2.0 / 3 * (p[0].x - x0), y0 + 2.0 / 3 * (p[0].y - y0),
                           p[1].x + 2.0 / 3 * (p[0].x - p[1].x),
                           p[1].y + 2.0 / 3 * (p[0].y - p[1].y), p[1].x, p[1].y);
            break;
        }
        case PathElement::Kind::curveTo:
            cairo_curve_to(cr, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
            break;
        case PathElement::Kind::closeSubpath:
            cairo_close_path(cr);
            break;
        }
    }
}

cairo_fill_rule_t cairoFillRule(FillRule rule) {
    return rule == FillRule::evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING;
}

PatternHandle gradientPattern(cairo_pattern_t* raw, const Gradient& gradient, GradientExtend extend,
                              ColorSpaceName space) {
    PatternHandle pattern(raw);
    for (const GradientStop& stop : gradient.stops) {
        const Color c = stop.color.converted(space);
        cairo_pattern_add_color_stop_rgba(pattern.get(), stop.location, c.red, c.green, c.blue,
                                          std::clamp(c.alpha, 0.0, 1.0));
    }
    cairo_pattern_set_extend(pattern.get(),
                             extend == GradientExtend::pad ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
    return pattern;
}

// Attribute strings quote with single quotes; a quote or backslash inside is escaped.
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'' || c == '\\') out += '\\';
        out += c;
    }
    return out + "'";
}

std::string number(double v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.4f", v);
    return buffer;
}

} // namespace

// MARK: Impl

GraphicsContext::Impl::Impl(SurfaceHandle s, int w, int h, BitmapFormat f, ColorSpaceName sp,
                            bool isPDF, Image pixels)
    : backing(std::move(pixels)), surface(std::move(s)), cr(cairo_create(surface.get())), width(w),
      height(h), format(f), space(f == BitmapFormat::grey8 ? ColorSpaceName::deviceGrey : sp),
      pdf(isPDF) {
    checkCairo(cairo_status(cr.get()), "cannot draw into the surface");
}

void GraphicsContext::Impl::check(const char* what) const {
    checkCairo(cairo_status(cr.get()), what);
}

void GraphicsContext::Impl::perform(const Drawing& draw) {
    if (state.degenerate || !(state.alpha > 0)) return;
    if (state.shadow) drawShadow(draw);
    performWithoutShadow(draw);
}

void GraphicsContext::Impl::performWithoutShadow(const Drawing& draw) {
    cairo_t* c = cr.get();
    const cairo_operator_t op = cairoOperator(state.blend);
    if (!state.mask && state.alpha >= 1) {
        cairo_set_operator(c, op);
        draw(c);
        cairo_set_operator(c, CAIRO_OPERATOR_OVER);
        check("drawing failed");
        return;
    }
    // The drawing goes onto a clear group first, so that alpha and masks apply to its result
    // as a whole, as they would to one opaque stamp.
    cairo_push_group(c);
    cairo_set_operator(c, CAIRO_OPERATOR_OVER);
    draw(c);
    PatternHandle group(cairo_pop_group(c));
    if (state.mask && state.alpha < 1) {
        cairo_push_group(c);
        cairo_set_source(c, group.get());
        cairo_paint_with_alpha(c, state.alpha);
        group.reset(cairo_pop_group(c));
    }
    cairo_save(c);
    cairo_set_operator(c, op);
    cairo_set_source(c, group.get());
    if (state.mask) {
        cairo_identity_matrix(c);
        cairo_mask_surface(c, state.mask.get(), 0, 0);
    } else {
        cairo_paint_with_alpha(c, state.alpha);
    }
    cairo_restore(c);
    check("drawing failed");
}

void GraphicsContext::Impl::drawShadow(const Drawing& draw) {
    const Shadow shadow = *state.shadow;
    if (!(shadow.color.alpha > 0)) return;
    const double sigma = std::isfinite(shadow.blur) && shadow.blur > 0 ? shadow.blur / 2 : 0;
    const double pad = std::ceil(3 * sigma) + 1;
    const double ox = std::isfinite(shadow.offsetX) ? shadow.offsetX : 0;
    const double oy = std::isfinite(shadow.offsetY) ? shadow.offsetY : 0;

    // Only shadow that lands inside the clip matters: it comes from the clip area moved back
    // by the offset, widened by the blur's reach.
    double x1, y1, x2, y2;
    cairo_save(cr.get());
    cairo_identity_matrix(cr.get());
    cairo_clip_extents(cr.get(), &x1, &y1, &x2, &y2);
    cairo_restore(cr.get());
    const Rect clipped = Rect{x1 - ox, y1 - oy, x2 - x1, y2 - y1}.insetBy(-pad, -pad);
    // And only the drawing's own ink casts any: a small shape on a large canvas blurs a small
    // area, not the whole canvas.
    SurfaceHandle recording(cairo_recording_surface_create(CAIRO_CONTENT_ALPHA, nullptr));
    {
        CairoHandle record(cairo_create(recording.get()));
        const cairo_matrix_t m = cairoMatrix(state.ctm);
        cairo_transform(record.get(), &m);
        draw(record.get());
        checkCairo(cairo_status(record.get()), "cannot measure the shadow");
    }
    double inkX, inkY, inkWidth, inkHeight;
    cairo_recording_surface_ink_extents(recording.get(), &inkX, &inkY, &inkWidth, &inkHeight);
    recording.reset();
    if (!(inkWidth > 0 && inkHeight > 0)) return;
    const auto reach =
        clipped.intersected(Rect{inkX, inkY, inkWidth, inkHeight}.insetBy(-pad, -pad));
    if (!reach) return;
    const Rect area = reach->integral();
    if (area.isEmpty() || area.width > 32767 || area.height > 32767) return;
    const int w = static_cast<int>(area.width), h = static_cast<int>(area.height);

    SurfaceHandle coverage(cairo_image_surface_create(CAIRO_FORMAT_A8, w, h));
    checkCairo(cairo_surface_status(coverage.get()), "cannot make the shadow");
    {
        CairoHandle shape(cairo_create(coverage.get()));
        cairo_translate(shape.get(), -area.x, -area.y);
        const cairo_matrix_t m = cairoMatrix(state.ctm);
        cairo_transform(shape.get(), &m);
        cairo_set_antialias(shape.get(),
                            state.antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
        draw(shape.get());
        checkCairo(cairo_status(shape.get()), "cannot draw the shadow");
    }
    cairo_surface_flush(coverage.get());
    Image alpha = Image::forOverwrite(w, h, PixelFormat::a8); // every row copied below
    const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(coverage.get()));
    for (int y = 0; y < h; ++y)
        std::memcpy(alpha.mutableRow(y),
                    cairo_image_surface_get_data(coverage.get()) +
                        stride * static_cast<std::size_t>(y),
                    static_cast<std::size_t>(w));
    coverage.reset();
    const Image blurred = gaussianBlur(alpha, sigma, FilterEdges::transparent);
    const SurfaceHandle blurredSurface = sourceSurface(blurred, pdf);

    const Color color = shadow.color.converted(space);
    performWithoutShadow([&](cairo_t* c) {
        cairo_set_source_rgba(c, color.red, color.green, color.blue,
                              std::clamp(color.alpha, 0.0, 1.0));
        cairo_save(c);
        cairo_identity_matrix(c);
        cairo_mask_surface(c, blurredSurface.get(), area.x + ox, area.y + oy);
        cairo_restore(c);
    });
}

// MARK: Construction and output

GraphicsContext::GraphicsContext(int width, int height, BitmapFormat format, ColorSpaceName space) {
    Image pixels = bitmapPixels(width, height, format, true);
    SurfaceHandle surface = surfaceOver(pixels, format);
    m_impl = std::make_unique<Impl>(std::move(surface), width, height, format, space, false,
                                    std::move(pixels));
}

GraphicsContext::GraphicsContext(const Image& image) {
    BitmapFormat format = BitmapFormat::argb32Premultiplied;
    if (image.format() == PixelFormat::a8) format = BitmapFormat::alpha8;
    if (image.format() == PixelFormat::rgba64Premultiplied)
        throw GraphicsError("16-bit images cannot be drawn into");
    Image pixels = bitmapPixels(image.width(), image.height(), format, false);
    const std::size_t rowBytes = static_cast<std::size_t>(image.width()) *
                                 static_cast<std::size_t>(bytesPerPixel(image.format()));
    for (int y = 0; y < image.height(); ++y) {
        std::uint8_t* row = pixels.mutableRow(y);
        std::memcpy(row, image.row(y), rowBytes);
        if (image.format() == PixelFormat::rgb24)
            for (int x = 0; x < image.width(); ++x) row[x * 4 + 3] = 255;
    }
    SurfaceHandle surface = surfaceOver(pixels, format);
    m_impl = std::make_unique<Impl>(std::move(surface), image.width(), image.height(), format,
                                    spaceOf(image.colorSpace()), false, std::move(pixels));
}

GraphicsContext::GraphicsContext(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
GraphicsContext::~GraphicsContext() = default;
GraphicsContext::GraphicsContext(GraphicsContext&&) noexcept = default;
GraphicsContext& GraphicsContext::operator=(GraphicsContext&&) noexcept = default;

int GraphicsContext::width() const { return m_impl->width; }
int GraphicsContext::height() const { return m_impl->height; }
BitmapFormat GraphicsContext::format() const { return m_impl->format; }
ColorSpaceName GraphicsContext::colorSpace() const { return m_impl->space; }
bool GraphicsContext::isPDF() const { return m_impl->pdf; }

Image GraphicsContext::makeImage() const& {
    if (m_impl->pdf) throw GraphicsError("a PDF page has no pixels");
    cairo_surface_flush(m_impl->surface.get());
    const Image& drawn = m_impl->backing;
    if (m_impl->format == BitmapFormat::grey8) {
        Image grey = Image::forOverwrite(m_impl->width, m_impl->height, PixelFormat::a8,
                                         tagOf(m_impl->space));
        for (int y = 0; y < m_impl->height; ++y) {
            const std::uint8_t* in = drawn.row(y);
            std::uint8_t* out = grey.mutableRow(y);
            for (int x = 0; x < m_impl->width; ++x) out[x] = in[x * 4 + 1]; // R = G = B
        }
        return grey;
    }
    // The context goes on drawing into its pixels, so the image gets a copy of its own.
    Image image = drawn;
    image.mutablePixels();
    image.setColorSpace(tagOf(m_impl->space));
    return image;
}

Image GraphicsContext::makeImage() && {
    if (m_impl->pdf || m_impl->format == BitmapFormat::grey8)
        return std::as_const(*this).makeImage();
    cairo_surface_flush(m_impl->surface.get());
    // Finished, the surface can no longer write into the pixels it hands over, even if some
    // pattern still holds it.
    m_impl->cr.reset();
    cairo_surface_finish(m_impl->surface.get());
    m_impl->surface.reset();
    Image image = std::move(m_impl->backing);
    image.setColorSpace(tagOf(m_impl->space));
    return image;
}

// MARK: State

void GraphicsContext::saveState() {
    cairo_save(m_impl->cr.get());
    m_impl->saved.push_back(m_impl->state);
    m_impl->saved.back().beginsLayer = false;
}

void GraphicsContext::restoreState() {
    if (m_impl->saved.empty() || m_impl->saved.back().beginsLayer) return;
    cairo_restore(m_impl->cr.get());
    m_impl->state = std::move(m_impl->saved.back());
    m_impl->saved.pop_back();
}

void GraphicsContext::concatenate(const AffineTransform& transform) {
    Impl::State& s = m_impl->state;
    s.ctm = transform.concatenated(s.ctm);
    // Cairo refuses a matrix it cannot invert and stops drawing for good; such a transform
    // only makes later drawings vanish until the state is restored.
    if (!s.ctm.inverted()) {
        s.degenerate = true;
        return;
    }
    const cairo_matrix_t m = cairoMatrix(s.ctm);
    cairo_set_matrix(m_impl->cr.get(), &m);
}

void GraphicsContext::translateBy(double dx, double dy) {
    concatenate(AffineTransform::translation(dx, dy));
}
void GraphicsContext::scaleBy(double sx, double sy) { concatenate(AffineTransform::scale(sx, sy)); }
void GraphicsContext::rotateBy(double radians) { concatenate(AffineTransform::rotation(radians)); }
AffineTransform GraphicsContext::currentTransform() const { return m_impl->state.ctm; }
Point GraphicsContext::convertToDevice(Point user) const { return m_impl->state.ctm.apply(user); }
Rect GraphicsContext::convertToDevice(const Rect& user) const {
    return m_impl->state.ctm.apply(user);
}
Rect GraphicsContext::convertFromDevice(const Rect& device) const {
    const auto inverse = m_impl->state.ctm.inverted();
    return inverse ? inverse->apply(device) : Rect{};
}

void GraphicsContext::setFillColor(Color color) { m_impl->state.fill = color; }
void GraphicsContext::setStrokeColor(Color color) { m_impl->state.stroke = color; }
void GraphicsContext::setLineWidth(double width) { m_impl->state.lineWidth = width; }
void GraphicsContext::setLineCap(LineCap cap) { m_impl->state.cap = cap; }
void GraphicsContext::setLineJoin(LineJoin join) { m_impl->state.join = join; }
void GraphicsContext::setMiterLimit(double limit) { m_impl->state.miterLimit = limit; }
void GraphicsContext::setLineDash(LineDash dash) { m_impl->state.dash = std::move(dash); }
void GraphicsContext::setAlpha(double alpha) {
    m_impl->state.alpha = std::isnan(alpha) ? 0 : std::clamp(alpha, 0.0, 1.0);
}
void GraphicsContext::setBlendMode(BlendMode mode) { m_impl->state.blend = mode; }
void GraphicsContext::setShadow(std::optional<Shadow> shadow) { m_impl->state.shadow = shadow; }
void GraphicsContext::setShouldAntialias(bool antialias) {
    m_impl->state.antialias = antialias;
    cairo_set_antialias(m_impl->cr.get(),
                        antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}
void GraphicsContext::setInterpolationQuality(InterpolationQuality quality) {
    m_impl->state.interpolation = quality;
}

// MARK: Drawing

namespace {

void setSourceColor(cairo_t* c, const Color& color, ColorSpaceName space) {
    const Color converted = color.converted(space);
    cairo_set_source_rgba(
        c, std::clamp(converted.red, 0.0, 1.0), std::clamp(converted.green, 0.0, 1.0),
        std::clamp(converted.blue, 0.0, 1.0), std::clamp(converted.alpha, 0.0, 1.0));
}

void setStrokeState(cairo_t* c, double lineWidth, LineCap cap, LineJoin join, double miterLimit,
                    const LineDash& dash) {
    cairo_set_line_width(c, lineWidth);
    cairo_set_line_cap(c, cap == LineCap::round    ? CAIRO_LINE_CAP_ROUND
                          : cap == LineCap::square ? CAIRO_LINE_CAP_SQUARE
                                                   : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(c, join == LineJoin::round   ? CAIRO_LINE_JOIN_ROUND
                           : join == LineJoin::bevel ? CAIRO_LINE_JOIN_BEVEL
                                                     : CAIRO_LINE_JOIN_MITER);
    cairo_set_miter_limit(c, miterLimit);
    // Cairo rejects a dash of zeros or with negative lengths; such a dash draws solid.
    const auto& lengths = dash.lengths;
    const bool usable = !lengths.empty() &&
                        std::all_of(lengths.begin(), lengths.end(),
                                    [](double v) { return v >= 0 && std::isfinite(v); }) &&
                        std::any_of(lengths.begin(), lengths.end(), [](double v) { return v > 0; });
    if (usable)
        cairo_set_dash(c, lengths.data(), static_cast<int>(lengths.size()),
                       std::isfinite(dash.phase) ? dash.phase : 0);
    else
        cairo_set_dash(c, nullptr, 0, 0);
}

} // namespace

void GraphicsContext::fillPath(const Path& path, FillRule rule) {
    const Impl::State& s = m_impl->state;
    const ColorSpaceName space = m_impl->space;
    m_impl->perform([&](cairo_t* c) {
        setSourceColor(c, s.fill, space);
        addPath(c, path);
        cairo_set_fill_rule(c, cairoFillRule(rule));
        cairo_fill(c);
    });
}

void GraphicsContext::strokePath(const Path& path) {
    const Impl::State& s = m_impl->state;
    const ColorSpaceName space = m_impl->space;
    m_impl->perform([&](cairo_t* c) {
        cairo_save(c);
        setSourceColor(c, s.stroke, space);
        setStrokeState(c, s.lineWidth, s.cap, s.join, s.miterLimit, s.dash);
        addPath(c, path);
        cairo_stroke(c);
        cairo_restore(c);
    });
}

void GraphicsContext::fillRect(const Rect& rect) { fillPath(Path::rect(rect)); }

void GraphicsContext::fillRects(std::span<const Rect> rects) {
    Path path;
    for (const Rect& r : rects) path.addRect(r);
    fillPath(path);
}

void GraphicsContext::strokeRect(const Rect& rect) { strokePath(Path::rect(rect)); }

void GraphicsContext::clearRect(const Rect& rect) {
    if (m_impl->state.degenerate) return;
    cairo_t* c = m_impl->cr.get();
    cairo_save(c);
    cairo_set_operator(c, CAIRO_OPERATOR_CLEAR);
    addPath(c, Path::rect(rect));
    cairo_fill(c);
    cairo_restore(c);
    m_impl->check("clearing failed");
}

void GraphicsContext::drawLinearGradient(const Gradient& gradient, Point start, Point end,
                                         GradientExtend extend) {
    if (gradient.stops.empty()) return;
    const PatternHandle pattern =
        gradientPattern(cairo_pattern_create_linear(start.x, start.y, end.x, end.y), gradient,
                        extend, m_impl->space);
    m_impl->perform([&](cairo_t* c) {
        cairo_set_source(c, pattern.get());
        cairo_paint(c);
    });
}

void GraphicsContext::drawRadialGradient(const Gradient& gradient, Point startCenter,
                                         double startRadius, Point endCenter, double endRadius,
                                         GradientExtend extend) {
    if (gradient.stops.empty()) return;
    const PatternHandle pattern = gradientPattern(
        cairo_pattern_create_radial(startCenter.x, startCenter.y, std::max(0.0, startRadius),
                                    endCenter.x, endCenter.y, std::max(0.0, endRadius)),
        gradient, extend, m_impl->space);
    m_impl->perform([&](cairo_t* c) {
        cairo_set_source(c, pattern.get());
        cairo_paint(c);
    });
}

void GraphicsContext::drawImage(const Image& image, const Rect& rect) {
    if (image.isNull() || image.width() == 0 || image.height() == 0 || rect.isEmpty()) return;
    const SurfaceHandle source = sourceSurface(image, m_impl->pdf);
    const Impl::State& s = m_impl->state;
    const ColorSpaceName space = m_impl->space;
    const bool isMask = image.format() == PixelFormat::a8;
    const Rect r = rect.standardized();
    m_impl->perform([&](cairo_t* c) {
        cairo_save(c);
        cairo_rectangle(c, r.x, r.y, r.width, r.height);
        cairo_clip(c);
        cairo_translate(c, r.x, r.y);
        cairo_scale(c, r.width / image.width(), r.height / image.height());
        PatternHandle pattern(cairo_pattern_create_for_surface(source.get()));
        cairo_pattern_set_filter(pattern.get(), cairoFilter(s.interpolation));
        // Padding keeps the edge pixels' colour instead of fading them into transparency.
        cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_PAD);
        if (isMask) {
            setSourceColor(c, s.fill, space);
            cairo_mask(c, pattern.get());
        } else {
            cairo_set_source(c, pattern.get());
            cairo_paint(c);
        }
        cairo_restore(c);
    });
}

// MARK: Clipping

void GraphicsContext::clipToPath(const Path& path, FillRule rule) {
    cairo_t* c = m_impl->cr.get();
    if (m_impl->state.degenerate) {
        cairo_reset_clip(c); // a degenerate transform leaves nothing visible: clip to nothing
        cairo_rectangle(c, 0, 0, 0, 0);
        cairo_clip(c);
        return;
    }
    addPath(c, path);
    cairo_set_fill_rule(c, cairoFillRule(rule));
    cairo_clip(c);
}

void GraphicsContext::clipToRect(const Rect& rect) { clipToPath(Path::rect(rect)); }

void GraphicsContext::clipToRects(std::span<const Rect> rects) {
    Path path;
    for (const Rect& r : rects) path.addRect(r.standardized());
    // Rectangles drawn the same way round add up under the winding rule: their union.
    clipToPath(path, FillRule::winding);
}

void GraphicsContext::clipToMask(const Image& mask, const Rect& rect) {
    if (mask.format() != PixelFormat::a8 && mask.format() != PixelFormat::argb32Premultiplied)
        throw GraphicsError("a clip mask must be an 8-bit grey or alpha image");
    Impl& impl = *m_impl;
    SurfaceHandle combined(cairo_image_surface_create(CAIRO_FORMAT_A8, impl.width, impl.height));
    checkCairo(cairo_surface_status(combined.get()), "cannot make the clip mask");
    CairoHandle c(cairo_create(combined.get()));
    cairo_set_operator(c.get(), CAIRO_OPERATOR_SOURCE);
    if (impl.state.mask)
        cairo_set_source_surface(c.get(), impl.state.mask.get(), 0, 0);
    else
        cairo_set_source_rgba(c.get(), 0, 0, 0, 1);
    cairo_paint(c.get());
    if (impl.state.degenerate || mask.isNull() || mask.width() == 0 || mask.height() == 0 ||
        rect.isEmpty()) {
        cairo_set_operator(c.get(), CAIRO_OPERATOR_CLEAR);
        cairo_paint(c.get());
    } else {
        // Multiplying by the new mask: IN keeps the old coverage scaled by the new one, and
        // clears everything outside the mask's rectangle.
        const SurfaceHandle source = sourceSurface(mask, false);
        const cairo_matrix_t m = cairoMatrix(impl.state.ctm);
        cairo_transform(c.get(), &m);
        const Rect r = rect.standardized();
        cairo_translate(c.get(), r.x, r.y);
        cairo_scale(c.get(), r.width / mask.width(), r.height / mask.height());
        PatternHandle pattern(cairo_pattern_create_for_surface(source.get()));
        cairo_pattern_set_filter(pattern.get(), cairoFilter(impl.state.interpolation));
        cairo_set_operator(c.get(), CAIRO_OPERATOR_IN);
        cairo_set_source(c.get(), pattern.get());
        cairo_paint(c.get());
    }
    checkCairo(cairo_status(c.get()), "cannot make the clip mask");
    c.reset();
    cairo_surface_flush(combined.get());
    impl.state.mask = std::shared_ptr<cairo_surface_t>(combined.release(), cairo_surface_destroy);
}

Rect GraphicsContext::clipBoundingBox() const {
    double x1, y1, x2, y2;
    cairo_clip_extents(m_impl->cr.get(), &x1, &y1, &x2, &y2);
    return {x1, y1, x2 - x1, y2 - y1};
}

// MARK: Layers

void GraphicsContext::beginTransparencyLayer(std::optional<Rect> bounds) {
    saveState();
    Impl& impl = *m_impl;
    impl.saved.back().beginsLayer = true;
    cairo_t* c = impl.cr.get();
    if (bounds) clipToRect(*bounds);
    cairo_push_group(c);
    // Inside the layer drawings go on plainly; what the state asks for applies to the layer
    // as a whole when it ends.
    impl.state.alpha = 1;
    impl.state.blend = BlendMode::normal;
    impl.state.shadow.reset();
    impl.state.mask.reset();
}

void GraphicsContext::endTransparencyLayer() {
    Impl& impl = *m_impl;
    const auto layer = std::find_if(impl.saved.rbegin(), impl.saved.rend(),
                                    [](const Impl::State& s) { return s.beginsLayer; });
    if (layer == impl.saved.rend()) return;
    cairo_t* c = impl.cr.get();
    // Saves left open inside the layer end with it.
    while (!impl.saved.back().beginsLayer) restoreState();
    PatternHandle group(cairo_pop_group(c));
    cairo_restore(c);
    impl.state = std::move(impl.saved.back());
    impl.saved.pop_back();
    impl.state.beginsLayer = false;
    // The group holds device pixels, so it is painted untransformed: on this surface as it is,
    // on the shadow's own surface (whose transform is this one moved) moved the same way. A
    // scaling pattern matrix over a group with a device offset made Cairo 1.16 paint nothing
    // onto the shadow's surface, and the layer cast no shadow.
    cairo_matrix_t fromDevice = cairoMatrix(impl.state.ctm);
    cairo_matrix_invert(&fromDevice); // a degenerate transform never gets here: perform skips it
    cairo_matrix_t identity;
    cairo_matrix_init_identity(&identity);
    cairo_pattern_set_matrix(group.get(), &identity);
    impl.perform([&](cairo_t* target) {
        cairo_matrix_t current, move;
        cairo_get_matrix(target, &current);
        cairo_matrix_multiply(&move, &fromDevice, &current);
        cairo_save(target);
        cairo_set_matrix(target, &move);
        cairo_set_source(target, group.get());
        cairo_paint(target);
        cairo_restore(target);
    });
}

// MARK: PDF

void GraphicsContext::addLink(const Rect& rect, const std::string& uri) {
    if (!m_impl->pdf) return;
    const Rect r = convertToDevice(rect);
    cairo_t* c = m_impl->cr.get();
    cairo_save(c);
    cairo_identity_matrix(c);
    const std::string attributes = "rect=[" + number(r.x) + " " + number(r.y) + " " +
                                   number(r.width) + " " + number(r.height) +
                                   "] uri=" + quoted(uri);
    cairo_tag_begin(c, CAIRO_TAG_LINK, attributes.c_str());
    cairo_tag_end(c, CAIRO_TAG_LINK);
    cairo_restore(c);
    m_impl->check("cannot add the link");
}

void GraphicsContext::addInternalLink(const Rect& rect, const std::string& destination) {
    if (!m_impl->pdf) return;
    const Rect r = convertToDevice(rect);
    cairo_t* c = m_impl->cr.get();
    cairo_save(c);
    cairo_identity_matrix(c);
    const std::string attributes = "rect=[" + number(r.x) + " " + number(r.y) + " " +
                                   number(r.width) + " " + number(r.height) +
                                   "] dest=" + quoted(destination);
    cairo_tag_begin(c, CAIRO_TAG_LINK, attributes.c_str());
    cairo_tag_end(c, CAIRO_TAG_LINK);
    cairo_restore(c);
    m_impl->check("cannot add the link");
}

void GraphicsContext::addDestination(const std::string& name, Point point) {
    if (!m_impl->pdf) return;
    const Point p = convertToDevice(point);
    cairo_t* c = m_impl->cr.get();
    cairo_save(c);
    cairo_identity_matrix(c);
    const std::string attributes =
        "name=" + quoted(name) + " x=" + number(p.x) + " y=" + number(p.y);
    cairo_tag_begin(c, CAIRO_TAG_DEST, attributes.c_str());
    cairo_tag_end(c, CAIRO_TAG_DEST);
    cairo_restore(c);
    m_impl->check("cannot add the destination");
}

void GraphicsContext::drawWithCairo(const std::function<void(_cairo*)>& draw) {
    const Impl::State& s = m_impl->state;
    const ColorSpaceName space = m_impl->space;
    m_impl->perform([&](cairo_t* c) {
        setSourceColor(c, s.fill, space);
        draw(c);
    });
}

} // namespace vorn::platform
