#include "VornRender/WatermarkArt.hpp"

#include "VornRender/FontResolver.hpp"

#include "Platform/Graphics/GraphicsContext.hpp"
#include "Platform/Text/TextLayout.hpp"
#include "VornRender/RenderConversions.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace vorn::WatermarkArt {

namespace {

constexpr double tileAngle = -M_PI / 6;
const RGBAColor white{255, 255, 255, 255};
const RGBAColor nearBlack{0x11, 0x11, 0x11, 255};

// Touching edges count, as for any two rectangles whose common part is not null.
bool meets(const platform::Rect& a, const platform::Rect& b) {
    return a.minX() <= b.maxX() && b.minX() <= a.maxX() && a.minY() <= b.maxY() &&
           b.minY() <= a.maxY();
}

platform::Point rotated(platform::Point p, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    return {p.x * c - p.y * s, p.x * s + p.y * c};
}

platform::Size turnedBox(platform::Size size, double angle) {
    const double c = std::abs(std::cos(angle)), s = std::abs(std::sin(angle));
    return {size.width * c + size.height * s, size.width * s + size.height * c};
}

double ratio(const RGBAColor& a, const RGBAColor& b) { return a.contrastRatio(b); }

struct Placement {
    double w = 0, h = 0;
    platform::Rect rect;
};

} // namespace

platform::FontDescription font(const platform::FontDescription& base, double size) {
    platform::FontDescription copy = base;
    copy.size = size;
    return copy;
}

platform::FontDescription font(const WatermarkTextStyle& style, double size) {
    // A family that is not installed falls back silently: the watermark reports nothing of it.
    return FontResolver::font(style.family, size, style.weight).font;
}

LineMetrics lineMetrics(const std::string& text, const platform::FontDescription& base,
                        double size) {
    const platform::TextMeasurement measured = platform::measureText(text, font(base, size));
    return {measured.width, measured.ascent + measured.descent};
}

void drawLine(platform::GraphicsContext& context, const std::string& text,
              const platform::FontDescription& description, platform::Color color,
              platform::Point baseline) {
    platform::ParagraphStyle style;
    style.font = description;
    const platform::TextLayout line(text, style);
    const double top = line.lines().empty() ? 0 : line.lines().front().baseline;
    line.draw(context, {baseline.x, baseline.y - top}, color);
}

double Content::aspect() const {
    double logoWidth = 0;
    if (logo && logo->height() > 0) logoWidth = 100.0 * logo->width() / logo->height();
    double textWidth = 0;
    if (text && font) {
        const double h100 = lineMetrics(*text, *font, 100).height;
        if (h100 > 0) {
            const double size = (logo ? 6200.0 : 10000.0) / h100;
            textWidth = lineMetrics(*text, *font, size).width;
        }
    }
    const double gap = logoWidth > 0 && textWidth > 0 ? 30 : 0;
    return (logoWidth + gap + textWidth) / 100;
}

WatermarkPainter::Layout Content::layout(double height) const {
    WatermarkPainter::Layout out;
    if (logo && logo->height() > 0) out.logoWidth = height * logo->width() / logo->height();
    if (text && font) {
        const double h100 = lineMetrics(*text, *font, 100).height;
        if (h100 > 0) {
            out.fontSize = (logo ? 0.62 * height : height) * 100 / h100;
            out.textWidth = out.fontSize > 0 ? lineMetrics(*text, *font, out.fontSize).width : 0;
        }
    }
    out.gap = out.textWidth > 0 && out.logoWidth > 0 ? 0.3 * height : 0;
    out.width = out.textWidth + out.logoWidth + out.gap;
    return out;
}

std::vector<platform::Rect> tiles(const platform::Rect& rect, platform::Size size) {
    const double w = size.width, h = size.height;
    if (!(w > 0) || !(h > 0) || !(rect.width > 0) || !(rect.height > 0)) return {};
    const platform::Point c = rect.center();
    const double sx = w + 1.5 * h, sy = 2.5 * h;
    double minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
    for (const platform::Point corner :
         {platform::Point{rect.minX(), rect.minY()}, platform::Point{rect.maxX(), rect.minY()},
          platform::Point{rect.minX(), rect.maxY()}, platform::Point{rect.maxX(), rect.maxY()}}) {
        const platform::Point p = rotated({corner.x - c.x, corner.y - c.y}, -tileAngle);
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    const platform::Size box = turnedBox(size, tileAngle);
    std::vector<platform::Rect> out;
    const auto firstRow = static_cast<long>(std::floor((minY - sy) / sy));
    const auto lastRow = static_cast<long>(std::ceil((maxY + sy) / sy));
    for (long r = firstRow; r <= lastRow; ++r) {
        const double o = r % 2 != 0 ? sx / 2 : 0;
        const auto firstColumn = static_cast<long>(std::floor((minX - sx - o) / sx));
        const auto lastColumn = static_cast<long>(std::ceil((maxX + sx - o) / sx));
        for (long k = firstColumn; k <= lastColumn; ++k) {
            const platform::Point lattice =
                rotated({o + sx * double(k), sy * double(r)}, tileAngle);
            const platform::Point p{lattice.x + c.x, lattice.y + c.y};
            const platform::Rect bounds{p.x - box.width / 2, p.y - box.height / 2, box.width,
                                        box.height};
            if (meets(bounds, rect)) out.push_back({p.x - w / 2, p.y - h / 2, w, h});
        }
    }
    return out;
}

std::optional<std::pair<platform::Image, platform::Size>>
turned(const platform::Image& image, double angle, platform::Size size, double scale) {
    const platform::Size box = turnedBox(size, angle);
    const double pw = std::ceil(scale * box.width), ph = std::ceil(scale * box.height);
    if (!(pw >= 1 && pw <= 8192 && ph >= 1 && ph <= 8192)) return std::nullopt;
    try {
        platform::GraphicsContext bitmap(static_cast<int>(pw), static_cast<int>(ph));
        bitmap.setInterpolationQuality(platform::InterpolationQuality::high);
        bitmap.scaleBy(scale, scale);
        bitmap.translateBy(pw / scale / 2, ph / scale / 2);
        bitmap.rotateBy(angle);
        bitmap.drawImage(image, {-size.width / 2, -size.height / 2, size.width, size.height});
        return std::pair{bitmap.makeImage(), platform::Size{pw / scale, ph / scale}};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

Backdrop backdrop(const platform::Image& image) {
    try {
        platform::GraphicsContext bitmap(16, 16);
        bitmap.setInterpolationQuality(platform::InterpolationQuality::low);
        bitmap.drawImage(image, {0, 0, 16, 16});
        const platform::Image drawn = bitmap.makeImage();
        std::uint64_t r = 0, g = 0, b = 0, a = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            const std::uint8_t* row = drawn.row(y);
            for (int x = 0; x < drawn.width(); ++x) {
                std::uint32_t pixel;
                std::memcpy(&pixel, row + 4 * x, 4);
                a += pixel >> 24, r += (pixel >> 16) & 0xff, g += (pixel >> 8) & 0xff,
                    b += pixel & 0xff;
            }
        }
        if (a == 0) return {};
        const auto channel = [a](std::uint64_t sum) {
            return std::uint8_t(std::clamp(std::round(double(sum) * 255 / double(a)), 0.0, 255.0));
        };
        return {{channel(r), channel(g), channel(b), 255}, double(a) / 65280};
    } catch (const std::exception&) {
        return {};
    }
}

std::optional<platform::Image> resized(const platform::Image& image, double width, double height) {
    const double tw = std::max(1.0, std::ceil(width)), th = std::max(1.0, std::ceil(height));
    if (!std::isfinite(tw) || !std::isfinite(th) || tw > 1e5 || th > 1e5) return std::nullopt;
    if (tw >= image.width() && th >= image.height()) return std::nullopt;
    try {
        platform::GraphicsContext bitmap(static_cast<int>(tw), static_cast<int>(th));
        bitmap.setInterpolationQuality(platform::InterpolationQuality::high);
        bitmap.drawImage(image, {0, 0, tw, th});
        return std::move(bitmap).makeImage();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

namespace {

// The logo, its dark variant and the text a watermark shows, from the assets and the text
// style; a missing logo is a warning and the text is drawn alone (or nothing at all).
struct Shown {
    Content content;
    std::optional<platform::Image> darkLogo;
};

Shown shownContent(const CanvasWatermark& watermark, std::optional<Date> createdAt,
                   const std::map<std::string, platform::Image>& assets,
                   const WatermarkTextStyle& textStyle, std::vector<RenderWarning>& warnings) {
    Shown shown;
    const std::optional<std::string> text = watermark.resolvedText(createdAt);
    if (watermark.image) {
        const auto found = assets.find(*watermark.image);
        if (found != assets.end()) {
            shown.content.logo = found->second;
            if (watermark.imageDark) {
                const auto dark = assets.find(*watermark.imageDark);
                if (dark != assets.end()) shown.darkLogo = dark->second;
            }
        } else {
            warnings.push_back(
                {std::string(RenderWarning::Code::watermarkMissingLogo), std::nullopt,
                 "the watermark's logo '" + *watermark.image + "' is missing from the package; " +
                     (text ? "drew the text alone" : "left it out")});
        }
    }
    if (text) {
        shown.content.text = text;
        shown.content.font = font(textStyle, 100);
    }
    return shown;
}

// Sizes and places the watermark in the anchor rectangle: legible, at its position and margin,
// and out of the clear rectangle where the margin allows.
class Placer {
public:
    Placer(const CanvasWatermark& watermark, const platform::Rect& anchor,
           std::optional<platform::Rect> clear, double unit, bool hasLogo)
        : m_watermark(watermark), m_anchor(anchor), m_clear(clear), m_unit(unit),
          m_shorter(std::min(anchor.width, anchor.height)), m_minH(unit * (hasLogo ? 16 : 12)),
          m_margin(std::max(8 * unit, m_shorter * watermark.margin)),
          m_row(CanvasWatermark::row(watermark.position)),
          m_column(CanvasWatermark::column(watermark.position)) {}

    // None when no legible size fits the anchor.
    std::optional<Placement> layOut(double aspect) const {
        const auto size = sized(aspect);
        if (!size) return std::nullopt;
        return keptClear(placed(*size, m_margin), aspect);
    }

private:
    std::optional<Placement> sized(double aspect) const {
        const double s = m_shorter;
        if (!(s > 0) || !(aspect > 0) || !std::isfinite(aspect) ||
            !(m_unit * 16 + m_minH <= 0.4 * s))
            return std::nullopt;
        double h = std::min(0.4 * s, std::max(m_minH, s * m_watermark.size));
        double w = aspect * h;
        if (w > 0.8 * m_anchor.width) {
            w = 0.8 * m_anchor.width;
            h = w / aspect;
            if (!(h >= m_minH)) return std::nullopt;
        }
        return Placement{w, h, {}};
    }

    Placement placed(Placement p, double margin) const {
        const double x = m_column == 0   ? m_anchor.minX() + margin
                         : m_column == 1 ? m_anchor.midX() - p.w / 2
                                         : m_anchor.maxX() - margin - p.w;
        const double y = m_row == 0   ? m_anchor.minY() + margin
                         : m_row == 1 ? m_anchor.midY() - p.h / 2
                                      : m_anchor.maxY() - margin - p.h;
        p.rect = {x, y, p.w, p.h};
        return p;
    }

    // Between the clear rectangle and the anchor's edge: a smaller margin first, then a
    // smaller watermark, never below legibility (then it stays where it was).
    Placement keptClear(Placement p, double aspect) const {
        if (!m_clear || m_clear->isEmpty() ||
            m_watermark.position == CanvasWatermark::Position::center || m_watermark.tile)
            return p;
        const double m = 8 * m_unit;
        if (!meets(p.rect, m_clear->insetBy(-(m - 0.001), -(m - 0.001)))) return p;
        const bool horizontal = m_row == 1;
        const double free = horizontal ? (m_column == 0 ? m_clear->minX() - m_anchor.minX()
                                                        : m_anchor.maxX() - m_clear->maxX())
                                       : (m_row == 0 ? m_clear->minY() - m_anchor.minY()
                                                     : m_anchor.maxY() - m_clear->maxY());
        double extent = horizontal ? p.w : p.h;
        double margin = std::min((free - extent) / 2, m_margin);
        if (!(margin >= m)) {
            margin = m;
            extent = std::min(free - 1.5 * m, extent);
        }
        const double h = horizontal ? extent / aspect : extent;
        if (!(h >= m_minH)) return p;
        return placed({aspect * h, h, {}}, margin);
    }

    const CanvasWatermark& m_watermark;
    const platform::Rect m_anchor;
    const std::optional<platform::Rect> m_clear;
    const double m_unit;
    const double m_shorter;
    const double m_minH;
    const double m_margin;
    const int m_row, m_column;
};

// The placement for the content's measured width; a skipped warning when nothing legible fits.
std::optional<Placement> placementOf(const Placer& placer, const Content& content,
                                     std::vector<RenderWarning>& warnings) {
    const double aspect = content.aspect();
    std::optional<Placement> placement = placer.layOut(aspect);
    if (!placement) {
        warnings.push_back({std::string(RenderWarning::Code::watermarkSkipped), std::nullopt,
                            std::string("the image is too small for a legible watermark, so it "
                                        "was left out (it needs about ") +
                                (content.logo ? "40" : "30") + " points on the shorter side)"});
        return std::nullopt;
    }
    // Text widths do not scale exactly with the font size; fit to the measured width.
    const double refit = content.layout(placement->h).width / placement->h;
    if (refit > 0 && std::isfinite(refit) && std::abs(refit - aspect) > 0.000001)
        if (auto again = placer.layOut(refit)) placement = again;
    return placement;
}

// The automatic colour reads best on the backdrop; a custom or theme colour is kept.
RGBAColor textColorOn(const Backdrop& under, const CanvasWatermark& watermark,
                      const WatermarkTextStyle& textStyle) {
    using Kind = CanvasWatermark::ColorChoice::Kind;
    if (watermark.color.kind() == Kind::custom) return *watermark.color.customColor();
    if (watermark.color.kind() == Kind::theme && textStyle.themeColor)
        return textStyle.themeColor->withAlpha(1);
    return ratio(under.color, white) >= ratio(under.color, nearBlack) ? white : nearBlack;
}

// On an opaque backdrop a halo is needed only where the chosen text colour or the logo reads
// poorly, and then it is said; on a transparent one it always helps.
bool needsHalo(const Backdrop& under, const CanvasWatermark& watermark, const Content& content,
               const RGBAColor& textColor, std::vector<RenderWarning>& warnings) {
    if (under.coverage < 0.5) return true;
    using Kind = CanvasWatermark::ColorChoice::Kind;
    const bool textLow = content.text && watermark.color.kind() != Kind::automatic &&
                         ratio(under.color, textColor.withAlpha(1)) < 2;
    bool logoLow = false;
    if (content.logo) {
        const Backdrop logoColor = backdrop(*content.logo);
        logoLow = logoColor.coverage > 0 && ratio(under.color, logoColor.color) < 2;
    }
    const bool halo = textLow || logoLow;
    if (halo)
        warnings.push_back({std::string(RenderWarning::Code::watermarkLowContrast), std::nullopt,
                            "the watermark looks low-contrast here, so it got a soft halo; a "
                            "logo for dark backgrounds, another color or another place may "
                            "read better"});
    return halo;
}

// The content drawn once, `pad` around it, at q pixels per unit; none past 16384 pixels.
std::optional<platform::Image> spriteOf(const Content& content,
                                        const WatermarkPainter::Layout& layout, double h,
                                        double pad, double q, double unit, bool halo,
                                        const RGBAColor& textColor) {
    const double pixelWidth = std::ceil(q * (2 * pad + layout.width));
    const double pixelHeight = std::ceil(q * (h + 2 * pad));
    if (!(pixelWidth >= 1) || !(pixelHeight >= 1) || pixelWidth > 16384 || pixelHeight > 16384)
        return std::nullopt;
    platform::GraphicsContext bitmap(static_cast<int>(pixelWidth), static_cast<int>(pixelHeight));
    bitmap.setInterpolationQuality(platform::InterpolationQuality::high);
    bitmap.scaleBy(q, q);
    bitmap.translateBy(pad, pad);
    if (content.logo) {
        const Backdrop logoColor = backdrop(*content.logo);
        const RGBAColor base = logoColor.coverage > 0 ? logoColor.color : RGBAColor{0, 0, 0, 255};
        const platform::Color haloColor = ratio(base, nearBlack) > ratio(base, white)
                                              ? platform::Color::sRGB(0, 0, 0, 0.7)
                                              : platform::Color::sRGB(1, 1, 1, 0.8);
        const platform::Rect into{0, 0, layout.logoWidth, h};
        bitmap.saveState();
        if (halo) {
            bitmap.setShadow(platform::Shadow{0, 0, q * 0.14 * h, haloColor});
            bitmap.drawImage(*content.logo, into);
        }
        bitmap.drawImage(*content.logo, into);
        bitmap.restoreState();
    }
    if (content.text && content.font && layout.fontSize > 0) {
        const platform::FontDescription textFont = font(*content.font, layout.fontSize);
        const platform::TextMeasurement measured = platform::measureText(*content.text, textFont);
        const bool lightShadow = textColor.relativeLuminance() <= 0.5;
        const double alpha = halo ? (lightShadow ? 0.7 : 0.6) : 0.25;
        const double shade = lightShadow ? 1 : 0;
        bitmap.saveState();
        bitmap.setShadow(platform::Shadow{0, 0, halo ? q * 0.18 * h : q * unit,
                                          platform::Color::sRGB(shade, shade, shade, alpha)});
        const platform::Point baseline{layout.logoWidth + layout.gap,
                                       h / 2 + (measured.ascent - measured.descent) / 2};
        for (int pass = 0; pass < (halo ? 2 : 1); ++pass)
            drawLine(bitmap, *content.text, textFont, render::sRGB(textColor), baseline);
        bitmap.restoreState();
    }
    return std::move(bitmap).makeImage();
}

// The vector form of a tile, with the logo turned once by the tile angle.
WatermarkPainter painterOf(const Content& content, const WatermarkPainter::Layout& layout, double h,
                           double q, const RGBAColor& textColor) {
    WatermarkPainter painter;
    painter.logo = content.logo;
    if (content.logo)
        if (auto smaller = resized(*content.logo, q * layout.logoWidth, q * h))
            painter.logo = std::move(smaller);
    painter.text = content.text;
    painter.font = content.font;
    painter.textColor = textColor;
    painter.layout = layout;
    painter.layoutHeight = h;
    if (painter.logo && layout.logoWidth > 0)
        if (auto turnedLogo = turned(*painter.logo, tileAngle, {layout.logoWidth, h}, q))
            painter.turnedLogo = WatermarkPainter::TurnedLogo{
                turnedLogo->first, turnedLogo->second,
                rotated({layout.logoWidth / 2 - layout.width / 2, 0}, tileAngle)};
    return painter;
}

} // namespace

std::pair<std::optional<WatermarkPlan>, std::vector<RenderWarning>>
plan(const CanvasWatermark& watermark, std::optional<Date> createdAt, const platform::Rect& anchor,
     std::optional<platform::Rect> clear, double unit, double rasterScale,
     const std::map<std::string, platform::Image>& assets, const WatermarkTextStyle& textStyle,
     const BackdropSampler& sampleBackdrop) {
    std::vector<RenderWarning> warnings;
    const auto none = [&] { return std::pair{std::optional<WatermarkPlan>{}, warnings}; };
    try {
        Shown shown = shownContent(watermark, createdAt, assets, textStyle, warnings);
        Content& content = shown.content;
        if (!content.text && !content.logo) return none();

        const Placer placer(watermark, anchor, clear, unit, content.logo.has_value());
        const std::optional<Placement> placement = placementOf(placer, content, warnings);
        if (!placement) return none();
        const double w = placement->w, h = placement->h;
        const std::vector<platform::Rect> rects =
            watermark.tile ? tiles(anchor, {w, h}) : std::vector<platform::Rect>{placement->rect};
        const Backdrop under = sampleBackdrop(watermark.tile ? anchor : placement->rect);

        const double q = std::max(rasterScale, 0.05);
        const auto downscaled = [&](std::optional<platform::Image>& logo) {
            if (!logo || logo->height() < 1) return;
            if (auto smaller = resized(*logo, q * h / logo->height() * logo->width(), q * h))
                logo = std::move(smaller);
        };
        downscaled(content.logo);
        downscaled(shown.darkLogo);

        const RGBAColor textColor = textColorOn(under, watermark, textStyle);
        // The dark variant goes where the backdrop is light and solid.
        if (ratio(under.color, nearBlack) < ratio(under.color, white) && under.coverage >= 0.5 &&
            shown.darkLogo)
            content.logo = shown.darkLogo;
        const bool halo = needsHalo(under, watermark, content, textColor, warnings);

        const double pad = std::max(2 * unit, 0.25 * h);
        const WatermarkPainter::Layout layout = content.layout(h);
        std::optional<platform::Image> sprite =
            spriteOf(content, layout, h, pad, q, unit, halo, textColor);
        if (!sprite) return none();

        WatermarkPlan out;
        out.sprite = std::move(*sprite);
        out.rects = rects;
        out.pad = pad;
        out.angle = watermark.tile ? tileAngle : 0;
        out.spriteSize = {w + 2 * pad, h + 2 * pad};
        if (watermark.tile) out.painter = painterOf(content, layout, h, q, textColor);
        out.clip = anchor;
        out.opacity = std::clamp(watermark.opacity, 0.0, 1.0);
        if (!std::isfinite(out.opacity)) out.opacity = 0;
        out.anchor = watermark.anchor;
        out.warnings = warnings;
        return {std::move(out), warnings};
    } catch (const std::exception&) {
        return none();
    }
}

} // namespace vorn::WatermarkArt
