#include "VornVision/Article/ArticleTypesetPage.hpp"

#include "Platform/Graphics/GraphicsContext.hpp"
#include "Platform/Graphics/Path.hpp"
#include "Platform/Text/TextLayout.hpp"
#include "VornCore/Text/StringCatalogue.hpp"
#include "VornCore/Text/StringKeys.hpp"
#include "VornRender/FontResolver.hpp"
#include "VornVision/Article/SegmentText.hpp"
#include "VornVision/Sensitive/RulePatterns.hpp"

#include <algorithm>
#include <cmath>

namespace vorn {

namespace {

using Kind = ArticleBlockKind;
using platform::Color;
using platform::FontDescription;
using platform::Rect;

constexpr double margin = 48;
constexpr double columnWidth = ArticleTypesetPage::pageWidthPoints - 2 * margin;
constexpr double listHangingIndent = 22;
constexpr double listItemSpacing = 6;

namespace Palette {
constexpr Color paper{1, 1, 1, 1};
constexpr Color ink{0.11, 0.11, 0.12, 1};
constexpr Color grey{0.43, 0.43, 0.45, 1};
constexpr Color wash{0.95, 0.95, 0.96, 1};
constexpr Color rule{0.82, 0.82, 0.84, 1};
} // namespace Palette

struct Style {
    FontDescription font;
    Color colour;
    double lineFactor;
    double indent = 0;
    double padding = 0;
};

FontDescription uiFont(double size, FontWeight weight = FontWeight::regular, bool italic = false) {
    auto font = FontResolver::systemFont(FontResolver::SystemDesign::standard, size, weight);
    font.italic = italic;
    return font;
}

Style styleOf(const ArticleBlock& block) {
    switch (block.kind) {
    case Kind::title:
        return {uiFont(30, FontWeight::bold), Palette::ink, 1.2};
    case Kind::byline:
    case Kind::meta:
        return {uiFont(15), Palette::grey, 1.35};
    case Kind::heading: {
        const auto level = block.headingLevel.value_or(0);
        const double size = level < 3 ? 23 : level == 3 ? 20 : 18;
        return {uiFont(size, FontWeight::bold), Palette::ink, 1.25};
    }
    case Kind::image:
        return {uiFont(14, FontWeight::regular, true), Palette::grey, 1.35, 26};
    case Kind::caption:
        return {uiFont(14, FontWeight::regular, true), Palette::grey, 1.35};
    case Kind::quote:
        return {uiFont(17, FontWeight::regular, true), Palette::ink, 1.5, 18};
    case Kind::code:
        return {FontResolver::systemFont(FontResolver::SystemDesign::monospaced, 13.5,
                                         FontWeight::regular),
                Palette::ink, 1.4, 0, 12};
    case Kind::list:
        return {uiFont(17), Palette::ink, 1.5, listHangingIndent};
    default:
        return {uiFont(17), Palette::ink, 1.5};
    }
}

std::string textOf(const ArticleBlock& block) {
    if (block.kind == Kind::image)
        return block.text.empty()
                   ? StringCatalogue::text(strings::articlePicture)
                   : StringCatalogue::text(strings::articlePictureWithText, {{"text", block.text}});
    return block.text;
}

// A fixed line height of size × factor: the text layer spaces lines by multiples of the
// font's own line height, so the factor is turned into such a multiple.
platform::ParagraphStyle paragraph(const Style& style, double width) {
    const double natural = platform::measureText("Ag", style.font).height;
    platform::ParagraphStyle out{.font = style.font, .width = width};
    if (natural > 0) out.lineHeightMultiple = style.font.size * style.lineFactor / natural;
    return out;
}

// One block ready to set: its text pieces with where each starts inside the text box. A list
// sets each item apart so that its wrapped lines hang under the text after the bullet.
struct Item {
    ArticleBlock block;
    Style style;
    std::vector<std::pair<platform::Point, platform::TextLayout>> pieces;
    double textHeight = 0;

    explicit Item(const ArticleBlock& source) : block(source), style(styleOf(source)) {
        const double width = columnWidth - style.indent - 2 * style.padding;
        if (block.kind != Kind::list) {
            platform::TextLayout layout(textOf(block), paragraph(style, width));
            textHeight = heightOf(layout);
            pieces.emplace_back(platform::Point{0, 0}, std::move(layout));
            return;
        }
        // The list's own indent makes room for the bullets; items with their own marker start
        // at the box's edge.
        const std::string lines = ArticleTypesetPage::listLines(block.text);
        double y = 0;
        std::size_t from = 0;
        for (bool first = true; from <= lines.size(); first = false) {
            const auto end = std::min(lines.find('\n', from), lines.size());
            std::string itemText = lines.substr(from, end - from);
            from = end + 1;
            if (!first) y += listItemSpacing;
            const bool bulleted = itemText.starts_with("\u2022  ");
            double x = 0;
            double itemWidth = width;
            if (bulleted) {
                platform::TextLayout bullet("\u2022", paragraph(style, listHangingIndent));
                pieces.emplace_back(platform::Point{-listHangingIndent, y}, std::move(bullet));
                itemText = itemText.substr(std::string_view("\u2022  ").size());
            } else {
                x = -listHangingIndent;
                itemWidth = width + listHangingIndent;
            }
            platform::TextLayout layout(itemText, paragraph(style, itemWidth));
            const double height = heightOf(layout);
            pieces.emplace_back(platform::Point{x, y}, std::move(layout));
            y += height;
            if (end == lines.size()) break;
        }
        textHeight = y;
    }

    // Every line takes the fixed line height, the last one too.
    double heightOf(const platform::TextLayout& layout) const {
        return static_cast<double>(std::max(1, layout.lineCount())) * style.font.size *
               style.lineFactor;
    }

    double boxHeight() const { return 2 * style.padding + std::ceil(textHeight) + 1; }

    void draw(platform::GraphicsContext& context, const Rect& box) const {
        if (block.kind == Kind::image) {
            const Rect glyph{box.x + 1, box.y + 2, 17, 13};
            context.setStrokeColor(Palette::grey);
            context.setLineWidth(1.2);
            context.strokeRect(glyph);
            platform::Path mountain;
            const double left = glyph.x;
            const double base = glyph.y + glyph.height;
            mountain.moveTo({left + 2, base - 2});
            mountain.lineTo({left + 7, base - 8});
            mountain.lineTo({left + 10, base - 5});
            mountain.lineTo({left + 15, base - 2});
            context.strokePath(mountain);
        } else if (block.kind == Kind::quote) {
            context.setFillColor(Palette::rule);
            context.fillRect({box.x, box.y, 3, box.height});
        } else if (block.kind == Kind::code) {
            context.setFillColor(Palette::wash);
            context.fillRect(box);
        }
        const double x = box.x + style.padding + style.indent;
        const double y = box.y + style.padding;
        for (const auto& [offset, layout] : pieces)
            layout.draw(context, {x + offset.x, y + offset.y}, style.colour);
    }
};

double gapBetween(Kind previous, Kind current) {
    switch (current) {
    case Kind::byline:
    case Kind::meta:
        return previous == Kind::title ? 14 : 4;
    case Kind::caption:
        if (previous == Kind::image) return 8;
        return previous == Kind::title ? 22 : 16;
    case Kind::heading:
        return 30;
    default:
        return previous == Kind::title ? 22 : 16;
    }
}

const Rules::Pattern& listMarker() {
    static const Rules::Pattern pattern(R"(^(\d{1,3}|[a-z])[.)] )");
    return pattern;
}

} // namespace

std::string ArticleTypesetPage::listLines(std::string_view text) {
    std::string out;
    std::size_t from = 0;
    while (from <= text.size()) {
        const auto end = std::min(text.find('\n', from), text.size());
        const auto line = SegmentText::trimmedSpacesAndTabs(text.substr(from, end - from));
        from = end + 1;
        if (!line.empty()) {
            if (!out.empty()) out += '\n';
            if (!Rules::findsIn(listMarker(), line)) out += "\u2022  ";
            out += line;
        }
        if (end == text.size()) break;
    }
    return out;
}

double ArticleTypesetPage::pixelScale(double pageHeightPoints, double requested) {
    return std::max(1.0, std::min({32000 / pageHeightPoints,
                                   std::sqrt(40'000'000 / (pageWidthPoints * pageHeightPoints)),
                                   std::max(requested, 1.0)}));
}

std::optional<ArticleTypesetPage::Result> ArticleTypesetPage::render(const ArticleDraft& draft,
                                                                     double scale) {
    std::vector<Item> items;
    std::vector<double> tops;
    items.reserve(draft.blocks.size());
    double y = margin;
    for (std::size_t i = 0; i < draft.blocks.size(); ++i) {
        items.emplace_back(draft.blocks[i]);
        if (i > 0) y += gapBetween(draft.blocks[i - 1].kind, draft.blocks[i].kind);
        tops.push_back(y);
        y += items.back().boxHeight();
    }
    const double pageHeight = items.empty() ? 2 * margin : std::ceil(y + margin);

    const double s = pixelScale(pageHeight, scale);
    const double pixelWidth = std::round(pageWidthPoints * s);
    const double pixelHeight = std::round(pageHeight * s);
    if (pixelWidth < 1 || pixelHeight < 1 || pixelHeight > std::numeric_limits<int>::max())
        return std::nullopt;

    try {
        platform::GraphicsContext context(static_cast<int>(pixelWidth),
                                          static_cast<int>(pixelHeight));
        context.scaleBy(s, s);
        context.setFillColor(Palette::paper);
        context.fillRect({0, 0, pageWidthPoints, pageHeight});
        ArticleDraft placed = draft;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const Rect box{margin, tops[i], columnWidth, items[i].boxHeight()};
            items[i].draw(context, box);
            placed.blocks[i].rect = {margin * s, tops[i] * s, columnWidth * s, box.height * s};
        }
        auto image = std::move(context).makeImage();
        if (placed.stop) {
            using Code = ArticleReason::Code;
            const auto ending = std::find_if(
                placed.blocks.begin(), placed.blocks.end(), [](const ArticleBlock& block) {
                    return block.reason && (block.reason->code == Code::comments ||
                                            block.reason->code == Code::endOfArticle ||
                                            block.reason->code == Code::paywall);
                });
            if (ending != placed.blocks.end()) placed.stop->y = ending->rect.y;
        }
        placed.imageSize = {static_cast<std::int64_t>(pixelWidth),
                            static_cast<std::int64_t>(pixelHeight)};
        return Result{std::move(image), std::move(placed)};
    } catch (const std::exception&) {
        // No surface for the page: no image, rather than a part of one.
        return std::nullopt;
    }
}

} // namespace vorn
