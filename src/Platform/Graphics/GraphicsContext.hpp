#pragma once

#include "Platform/Graphics/Color.hpp"
#include "Platform/Graphics/DrawingStyle.hpp"
#include "Platform/Graphics/Geometry.hpp"
#include "Platform/Graphics/Path.hpp"
#include "Platform/Image/Image.hpp"
#include "Platform/Image/ImageOperations.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

struct _cairo; // cairo_t, for drawWithCairo

namespace vorn::platform {

// The pixel layouts a bitmap context draws into: premultiplied ARGB32; 8-bit device grey
// without alpha (colours are drawn as their grey level, the result is an a8 image of grey
// levels tagged grey); alpha only (colours count by their alpha, the result is an a8 mask).
enum class BitmapFormat { argb32Premultiplied, grey8, alpha8 };

class PDFDocument;

// A drawing surface with a graphics state: a bitmap in memory, or one page of a PDFDocument.
// User space starts as the surface's pixels (or PDF points) with the origin at the top-left and
// y growing downwards.
//
// The state (transform, clip, colours, line settings, alpha, blend mode, shadow, antialiasing,
// interpolation) is saved and restored as a stack. Every drawing operation is composited
// through the state: its shadow first (offset and blurred in device pixels), then the drawing
// itself with the global alpha, the blend mode, the clip and any clip masks.
//
// One context belongs to one thread at a time; separate contexts may draw on separate threads
// at once. Throws GraphicsError when a surface cannot be made.
class GraphicsContext {
public:
    // A bitmap of width × height pixels, cleared to transparent (grey8: black). `space` tags
    // the image and is the space colours are converted into (grey8 always draws in grey).
    GraphicsContext(int width, int height, BitmapFormat format = BitmapFormat::argb32Premultiplied,
                    ColorSpaceName space = ColorSpaceName::sRGB);
    // A bitmap that starts as a copy of `image` (argb32Premultiplied, rgb24 drawn as opaque
    // argb32, or a8 as alpha8), keeping its colour-space tag.
    explicit GraphicsContext(const Image& image);
    ~GraphicsContext();
    GraphicsContext(GraphicsContext&&) noexcept;
    GraphicsContext& operator=(GraphicsContext&&) noexcept;
    GraphicsContext(const GraphicsContext&) = delete;
    GraphicsContext& operator=(const GraphicsContext&) = delete;

    int width() const;
    int height() const;
    BitmapFormat format() const;
    ColorSpaceName colorSpace() const;
    bool isPDF() const;

    // The pixels drawn so far: argb32Premultiplied for that format, a8 for grey8 and alpha8,
    // tagged with the context's colour space. Throws GraphicsError for a PDF page.
    Image makeImage() const&;
    // The same, handing the bitmap's own pixels over instead of copying them; the context is
    // left with nothing to draw into and may only be destroyed or assigned.
    Image makeImage() &&;

    // State stack. A restore without a matching save is ignored.
    void saveState();
    void restoreState();

    void translateBy(double dx, double dy);
    void scaleBy(double sx, double sy);
    // Positive angles turn clockwise on screen (y grows downwards).
    void rotateBy(double radians);
    void concatenate(const AffineTransform& transform);
    AffineTransform currentTransform() const;
    Point convertToDevice(Point user) const;
    Rect convertToDevice(const Rect& user) const;
    Rect convertFromDevice(const Rect& device) const;

    void setFillColor(Color color);
    void setStrokeColor(Color color);
    void setLineWidth(double width);
    void setLineCap(LineCap cap);
    void setLineJoin(LineJoin join);
    void setMiterLimit(double limit);
    void setLineDash(LineDash dash);
    // Multiplies every later drawing's coverage; clamped to 0…1.
    void setAlpha(double alpha);
    void setBlendMode(BlendMode mode);
    void setShadow(std::optional<Shadow> shadow);
    void setShouldAntialias(bool antialias);
    void setInterpolationQuality(InterpolationQuality quality);

    void fillPath(const Path& path, FillRule rule = FillRule::winding);
    void strokePath(const Path& path);
    void fillRect(const Rect& rect);
    void fillRects(std::span<const Rect> rects);
    void strokeRect(const Rect& rect);
    // Makes the rectangle transparent (grey8: black), whatever the blend mode and alpha.
    void clearRect(const Rect& rect);
    // Paints the gradient over the whole clip area, along the line from `start` to `end`.
    void drawLinearGradient(const Gradient& gradient, Point start, Point end,
                            GradientExtend extend = GradientExtend::pad);
    // Paints the gradient between two circles over the whole clip area.
    void drawRadialGradient(const Gradient& gradient, Point startCenter, double startRadius,
                            Point endCenter, double endRadius,
                            GradientExtend extend = GradientExtend::pad);
    // Draws the image stretched into `rect` (its top row at the rectangle's top) with the
    // state's interpolation quality. 16-bit images throw GraphicsError; a8 images draw as
    // their coverage in the fill colour.
    void drawImage(const Image& image, const Rect& rect);

    // Clipping only ever narrows; saveState/restoreState bring a wider clip back.
    void clipToPath(const Path& path, FillRule rule = FillRule::winding);
    void clipToRect(const Rect& rect);
    // The union of the rectangles.
    void clipToRects(std::span<const Rect> rects);
    // The mask image, stretched into `rect`, masks every later drawing; outside `rect` nothing
    // is drawn. An a8 image's bytes are coverage (255 draws fully, 0 not at all; a grey level
    // image thus masks by its greys); an argb32 image masks by its alpha. Throws GraphicsError
    // for other formats.
    void clipToMask(const Image& mask, const Rect& rect);
    // The clip area's bounds in user space (masks ignored).
    Rect clipBoundingBox() const;

    // A transparency layer: drawings until the matching end go onto a clear layer (clipped to
    // `bounds` when given, in user space), which is then composited as one drawing with the
    // alpha, blend mode, shadow, clip and masks in effect at the begin. Inside, alpha is 1,
    // the blend mode normal and there is no shadow. The state is saved at the begin and
    // restored at the end. An end without a begin is ignored.
    void beginTransparencyLayer(std::optional<Rect> bounds = std::nullopt);
    void endTransparencyLayer();

    // PDF links and destinations (ignored in bitmaps). `rect` is in user space.
    void addLink(const Rect& rect, const std::string& uri);
    void addInternalLink(const Rect& rect, const std::string& destination);
    void addDestination(const std::string& name, Point point);

    // Runs drawing code of another Cairo-based layer (text) through the state: `draw` gets a
    // context with the current transform, clip and antialiasing and the fill colour as its
    // source, and must leave the context's state as it found it (save/restore). Its output is
    // composited with the shadow, alpha, blend mode and masks like any other drawing.
    void drawWithCairo(const std::function<void(_cairo*)>& draw);

private:
    friend class PDFDocument;
    struct Impl;
    explicit GraphicsContext(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> m_impl;
};

} // namespace vorn::platform
