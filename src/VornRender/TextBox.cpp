#include "VornRender/TextBox.hpp"

#include "Platform/Graphics/GraphicsContext.hpp"
#include "VornRender/FontResolver.hpp"
#include "VornRender/RenderSession.hpp"

#include <cmath>
#include <cstdint>

namespace vorn {

namespace {

platform::TextAlignment alignment(Style::TextAlign align) {
    switch (align) {
    case Style::TextAlign::left:
        return platform::TextAlignment::left;
    case Style::TextAlign::center:
        return platform::TextAlignment::center;
    case Style::TextAlign::right:
        return platform::TextAlignment::right;
    }
    return platform::TextAlignment::left;
}

platform::ParagraphStyle paragraph(const platform::FontDescription& font, Style::TextAlign align,
                                   std::optional<double> width) {
    platform::ParagraphStyle style;
    style.font = font;
    style.alignment = alignment(align);
    style.wrap = platform::TextWrap::word;
    style.width = width;
    return style;
}

platform::Size measured(const std::string& text, const platform::FontDescription& font,
                        Style::TextAlign align, std::optional<double> maxWidth) {
    const std::optional<double> width =
        maxWidth ? std::optional(std::max(*maxWidth, 1.0)) : std::nullopt;
    const platform::Size size = platform::TextLayout(text, paragraph(font, align, width)).size();
    return {std::ceil(size.width), std::ceil(size.height)};
}

platform::FontDescription measuringFont(const std::string& family, double size, FontWeight weight) {
    return FontResolver::font(family, size, weight).font;
}

} // namespace

TextBox::TextBox(const std::string& text, const platform::FontDescription& font,
                 platform::Color textColor, Style::TextAlign align, std::optional<double> maxWidth)
    : size(measured(text, font, align, maxWidth)), frameSize{size.width + 1, size.height + 1},
      color(textColor),
      // Laid out again in the frame's width so that centred and right-aligned lines align
      // within the frame; every line already fits, so the lines stay the same.
      m_frame(text, paragraph(font, align, size.width + 1)) {
    lineCount = m_frame.lineCount();
}

std::optional<platform::Rect> TextBox::inkBounds() const { return m_frame.inkBounds(); }

void TextBox::draw(platform::GraphicsContext& context, platform::Point origin) const {
    m_frame.draw(context, origin, color);
}

platform::FontDescription itemFont(RenderSession& session, const ResolvedStyle& style,
                                   const Item& item, std::optional<double> size) {
    return session.font(style, item, size);
}

std::optional<platform::Rect> TextItemMetrics::inkBounds(const std::string& text,
                                                         const std::string& font, double size,
                                                         FontWeight weight) {
    return TextBox(text, measuringFont(font, size, weight), platform::Color::sRGB(0, 0, 0, 1),
                   Style::TextAlign::left, std::nullopt)
        .inkBounds();
}

platform::Size TextItemMetrics::layoutSize(const std::string& text, const std::string& font,
                                           double size, FontWeight weight) {
    return measured(text, measuringFont(font, size, weight), Style::TextAlign::left, std::nullopt);
}

std::optional<double> TextItemMetrics::inkCoverage(const std::string& text, const std::string& font,
                                                   double size, FontWeight weight) {
    const TextBox box(text, measuringFont(font, size, weight), platform::Color::sRGB(0, 0, 0, 1),
                      Style::TextAlign::left, std::nullopt);
    const auto ink = box.inkBounds();
    if (!ink) return std::nullopt;
    const double w = std::ceil(ink->width) + 1, h = std::ceil(ink->height) + 1;
    if (!(w >= 1) || !(h >= 1) || w * h > 3999999) return std::nullopt;
    const int width = int(w), height = int(h);
    try {
        platform::GraphicsContext raster(width, height, platform::BitmapFormat::grey8);
        raster.setFillColor(platform::Color::sRGB(1, 1, 1, 1));
        raster.fillRect({0, 0, w, h});
        // The ink rectangle's top-left corner lands on the raster's top-left pixel.
        box.draw(raster, {-ink->minX(), -ink->minY()});
        const platform::Image grey = raster.makeImage();
        std::int64_t dark = 0;
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* row = grey.row(y);
            for (int x = 0; x < width; ++x) dark += row[x] < 128 ? 1 : 0;
        }
        return double(dark) / (double(width) * height);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace vorn
