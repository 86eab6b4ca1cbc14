#include "Platform/Text/TextLayout.hpp"

#include "Platform/Graphics/GraphicsContext.hpp"
#include "Platform/Text/FontCatalog.hpp"
#include "Platform/Text/TextEngine.hpp"

#include <algorithm>
#include <cmath>

namespace vorn::platform {

namespace {

double units(int pango) { return pango / double(PANGO_SCALE); }

Rect rectOf(const PangoRectangle& r) {
    return {units(r.x), units(r.y), units(r.width), units(r.height)};
}

int pangoUnits(double value) {
    return static_cast<int>(std::clamp(std::ceil(value * PANGO_SCALE), 1.0, 1e9));
}

PangoEllipsizeMode ellipsizeMode(TextTruncation truncation) {
    switch (truncation) {
    case TextTruncation::none:
        return PANGO_ELLIPSIZE_NONE;
    case TextTruncation::end:
        return PANGO_ELLIPSIZE_END;
    case TextTruncation::middle:
        return PANGO_ELLIPSIZE_MIDDLE;
    case TextTruncation::start:
        return PANGO_ELLIPSIZE_START;
    }
    return PANGO_ELLIPSIZE_NONE;
}

text::GObjectHandle<PangoLayout> buildLayout(PangoContext* context, const std::string& text,
                                             const ParagraphStyle& style) {
    text::GObjectHandle<PangoLayout> layout(pango_layout_new(context));
    PangoLayout* l = layout.get();
    pango_layout_set_text(l, text.data(), static_cast<int>(text.size()));
    const auto font = text::pangoFont(style.font);
    pango_layout_set_font_description(l, font.get());
    pango_layout_set_wrap(l, style.wrap == TextWrap::character ? PANGO_WRAP_CHAR
                                                               : PANGO_WRAP_WORD_CHAR);
    switch (style.alignment) {
    case TextAlignment::left:
        pango_layout_set_alignment(l, PANGO_ALIGN_LEFT);
        break;
    case TextAlignment::center:
        pango_layout_set_alignment(l, PANGO_ALIGN_CENTER);
        break;
    case TextAlignment::right:
        pango_layout_set_alignment(l, PANGO_ALIGN_RIGHT);
        break;
    case TextAlignment::justified:
        pango_layout_set_alignment(l, PANGO_ALIGN_LEFT);
        pango_layout_set_justify(l, TRUE);
        break;
    }
    if (std::isfinite(style.lineSpacing) && style.lineSpacing != 0)
        pango_layout_set_spacing(l, static_cast<int>(std::lround(style.lineSpacing * PANGO_SCALE)));
    if (std::isfinite(style.lineHeightMultiple) && style.lineHeightMultiple > 0)
        pango_layout_set_line_spacing(l, static_cast<float>(style.lineHeightMultiple));

    const bool hasWidth = style.width && std::isfinite(*style.width);
    if (hasWidth) pango_layout_set_width(l, pangoUnits(std::max(*style.width, 0.0)));
    if (style.truncation != TextTruncation::none) {
        if (!hasWidth && style.maximumLines > 0 &&
            pango_layout_get_line_count(l) > style.maximumLines) {
            // Pango cuts only at a width: the natural one lets it fold the lines beyond the
            // limit into the last kept line and end that in the ellipsis.
            int naturalWidth = 0;
            pango_layout_get_size(l, &naturalWidth, nullptr);
            pango_layout_set_width(l, std::max(naturalWidth, 1));
        }
        pango_layout_set_ellipsize(l, ellipsizeMode(style.truncation));
        pango_layout_set_height(l, style.maximumLines > 0 ? -style.maximumLines : -1);
    }
    return layout;
}

int keptLines(PangoLayout* layout, const ParagraphStyle& style) {
    const int count = pango_layout_get_line_count(layout);
    return style.maximumLines > 0 ? std::min(count, style.maximumLines) : count;
}

std::string familyOfFirstRun(PangoLayout* layout) {
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
    if (!line || !line->runs) return {};
    const auto* run = static_cast<const PangoGlyphItem*>(line->runs->data);
    if (!run->item || !run->item->analysis.font) return {};
    text::FontDescriptionHandle description(pango_font_describe(run->item->analysis.font));
    const char* family = pango_font_description_get_family(description.get());
    return family ? family : "";
}

} // namespace

struct TextLayout::Data {
    std::string text;
    ParagraphStyle style;
    Size size;
    std::vector<TextLine> lines;
    std::optional<Rect> ink;
    bool truncated = false;
    std::string family;
};

TextLayout::TextLayout(std::string text, ParagraphStyle style) {
    auto data = std::make_shared<Data>();
    data->text = std::move(text);
    data->style = std::move(style);
    const auto context = text::makeContext();
    const auto layout = buildLayout(context.get(), data->text, data->style);
    PangoLayout* l = layout.get();
    const int kept = keptLines(l, data->style);
    data->truncated = pango_layout_is_ellipsized(l) || kept < pango_layout_get_line_count(l);

    PangoLayoutIter* iter = pango_layout_get_iter(l);
    double width = 0, bottom = 0;
    for (int index = 0; index < kept; ++index) {
        PangoRectangle ink, logical;
        pango_layout_iter_get_line_extents(iter, &ink, &logical);
        const PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
        TextLine out{rectOf(logical), rectOf(ink), units(pango_layout_iter_get_baseline(iter)),
                     static_cast<std::size_t>(line->start_index),
                     static_cast<std::size_t>(line->length)};
        if (ink.width > 0 && ink.height > 0)
            data->ink = data->ink ? data->ink->united(out.inkBounds) : out.inkBounds;
        else
            out.inkBounds = {};
        width = std::max(width, out.bounds.width);
        bottom = std::max(bottom, out.bounds.maxY());
        data->lines.push_back(out);
        if (!pango_layout_iter_next_line(iter)) break;
    }
    pango_layout_iter_free(iter);
    data->size = {width, bottom};
    data->family = familyOfFirstRun(l);
    if (data->family.empty()) data->family = FontCatalog::resolvedFamily(data->style.font);
    m_data = std::move(data);
}

const std::string& TextLayout::text() const { return m_data->text; }
const ParagraphStyle& TextLayout::style() const { return m_data->style; }
Size TextLayout::size() const { return m_data->size; }
const std::vector<TextLine>& TextLayout::lines() const { return m_data->lines; }
std::optional<Rect> TextLayout::inkBounds() const { return m_data->ink; }
bool TextLayout::isTruncated() const { return m_data->truncated; }
const std::string& TextLayout::resolvedFamily() const { return m_data->family; }

void TextLayout::draw(GraphicsContext& context, Point origin, Color color) const {
    if (m_data->lines.empty()) return;
    // Laid out again here: the Pango objects of the thread that made this value must not be
    // used from another thread.
    const auto pangoContext = text::makeContext();
    const auto layout = buildLayout(pangoContext.get(), m_data->text, m_data->style);
    PangoLayout* l = layout.get();
    const int kept = keptLines(l, m_data->style);
    context.saveState();
    context.setFillColor(color);
    context.drawWithCairo([&](cairo_t* cr) {
        cairo_save(cr);
        PangoLayoutIter* iter = pango_layout_get_iter(l);
        for (int index = 0; index < kept; ++index) {
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(iter, nullptr, &logical);
            cairo_move_to(cr, origin.x + units(logical.x),
                          origin.y + units(pango_layout_iter_get_baseline(iter)));
            pango_cairo_show_layout_line(cr, pango_layout_iter_get_line_readonly(iter));
            if (!pango_layout_iter_next_line(iter)) break;
        }
        pango_layout_iter_free(iter);
        cairo_restore(cr);
    });
    context.restoreState();
}

TextMeasurement measureText(const std::string& text, const FontDescription& font) {
    const auto context = text::makeContext();
    ParagraphStyle style;
    style.font = font;
    const auto layout = buildLayout(context.get(), text, style);
    PangoRectangle logical;
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    PangoRectangle firstLine;
    pango_layout_line_get_extents(pango_layout_get_line_readonly(layout.get(), 0), nullptr,
                                  &firstLine);
    const double ascent = units(pango_layout_get_baseline(layout.get()));
    return {units(logical.width), units(logical.height), ascent, units(firstLine.height) - ascent};
}

} // namespace vorn::platform
