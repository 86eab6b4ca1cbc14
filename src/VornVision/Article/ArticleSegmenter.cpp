#include "VornVision/Article/ArticleSegmenter.hpp"

#include "VornVision/Article/ArticleRulePack.hpp"
#include "VornVision/Article/SegmentText.hpp"
#include "VornVision/Text/TextLayout.hpp"

#include <algorithm>
#include <cctype>

namespace vorn {

namespace {

using Kind = ArticleBlockKind;

double upperMedian(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::string joinedRows(const SegmentBlock& block) { return block.rawText(); }

bool isFollow(std::string_view text) {
    if (text.size() != 6) return false;
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower == "follow";
}

// The author line without the "Follow" buttons that sit beside names.
std::string bylineText(const SegmentBlock& block) {
    std::string out;
    for (const auto& row : block.rows) {
        std::string line;
        for (const auto& member : row.lines) {
            const auto text = SegmentText::trimmedSpacesAndTabs(member.string);
            if (text.empty() || isFollow(text)) continue;
            if (!line.empty()) line += ' ';
            line += text;
        }
        if (line.empty()) continue;
        if (!out.empty()) out += '\n';
        out += line;
    }
    return out;
}

std::string draftText(const SegmentBlock& block) {
    const bool onBox = block.panel && block.panel->kind == ArticlePixelProfile::Panel::Kind::box;
    switch (block.kind) {
    case Kind::image:
        return {};
    case Kind::code:
    case Kind::list:
        return joinedRows(block);
    case Kind::byline:
        if (!onBox) return bylineText(block);
        return joinedRows(block);
    default:
        if (onBox || isJunk(block.kind)) return joinedRows(block);
        return TextLayout::unwrapped(joinedRows(block));
    }
}

} // namespace

SegmentRow SegmentRow::make(std::vector<RecognizedText> lines) {
    std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) {
        return a.boundingBox.x < b.boundingBox.x;
    });
    SegmentRow row;
    std::vector<double> heights;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const PixelRect& box = lines[i].boundingBox;
        row.minX = i == 0 ? box.x : std::min(row.minX, box.x);
        row.maxX = i == 0 ? box.x + box.width : std::max(row.maxX, box.x + box.width);
        row.minY = i == 0 ? box.y : std::min(row.minY, box.y);
        row.maxY = i == 0 ? box.y + box.height : std::max(row.maxY, box.y + box.height);
        heights.push_back(box.height);
        if (!row.text.empty()) row.text += ' ';
        row.text += SegmentText::trimmedSpacesAndTabs(lines[i].string);
    }
    row.height = upperMedian(std::move(heights));
    row.lines = std::move(lines);
    return row;
}

SegmentBlock SegmentBlock::make(std::vector<SegmentRow> rows,
                                std::optional<ArticlePixelProfile::Panel> panel,
                                std::optional<PixelRect> rect) {
    std::optional<PixelRect> area = rect;
    for (const auto& row : rows) {
        const PixelRect rowRect{row.minX, row.minY, row.maxX - row.minX, row.maxY - row.minY};
        area = area ? area->merged(rowRect) : rowRect;
    }
    SegmentBlock block;
    block.rows = std::move(rows);
    block.panel = std::move(panel);
    block.rect = area.value_or(PixelRect{});
    return block;
}

void SegmentBlock::absorb(const SegmentBlock& other) {
    rows.insert(rows.end(), other.rows.begin(), other.rows.end());
    std::stable_sort(rows.begin(), rows.end(),
                     [](const SegmentRow& a, const SegmentRow& b) { return a.minY < b.minY; });
    rect = rect.merged(other.rect);
    if (!panel) panel = other.panel;
}

std::string SegmentBlock::rawText() const {
    std::string out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) out += '\n';
        out += rows[i].text;
    }
    return out;
}

double SegmentBlock::lineHeight() const {
    std::vector<double> heights;
    for (const auto& row : rows) heights.push_back(row.height);
    return upperMedian(std::move(heights));
}

std::int64_t SegmentBlock::wordCount() const {
    return static_cast<std::int64_t>(RecognizedText::wordRanges(rawText()).size());
}

std::string SegmentBlock::firstRowText() const { return rows.empty() ? "" : rows.front().text; }

ArticleSegmenter::Input ArticleSegmenter::Input::withImage(platform::Image image,
                                                           std::vector<RecognizedText> lines,
                                                           std::int64_t headerRows,
                                                           std::int64_t footerRows,
                                                           std::set<std::string> floatingTexts) {
    const PixelSize size{image.width(), image.height()};
    return {.image = std::move(image),
            .size = size,
            .lines = std::move(lines),
            .headerRows = headerRows,
            .footerRows = footerRows,
            .floatingTexts = std::move(floatingTexts)};
}

ArticleSegmenter::Work::Work(const Input& inputValue, const ArticleRulePack& packValue)
    : input(inputValue), pack(packValue) {}

std::vector<SegmentRow> ArticleSegmenter::Work::rows(const std::vector<RecognizedText>& lines) {
    std::vector<SegmentRow> out;
    for (const auto& indices : TextLayout::rows(lines)) {
        std::vector<RecognizedText> members;
        members.reserve(indices.size());
        for (const auto index : indices) members.push_back(lines[index]);
        out.push_back(SegmentRow::make(std::move(members)));
    }
    return out;
}

ArticleDraft ArticleSegmenter::Work::draft(const ArticleSource& source) const {
    ArticleDraft out{.source = source,
                     .title = title,
                     .byline = byline,
                     .published = published,
                     .stop = stop,
                     .imageSize = input.size,
                     .rulesVersion = ArticleRulePack::version};
    out.blocks.reserve(blocks.size());
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const SegmentBlock& block = blocks[i];
        out.blocks.push_back(ArticleBlock::make(static_cast<std::int64_t>(i), block.kind,
                                                block.state, block.reason, block.confidence,
                                                block.rect, draftText(block), block.headingLevel));
    }
    return out;
}

ArticleSegmenter::ArticleSegmenter(ArticleSource source,
                                   std::vector<ArticlePersonalRule> personalRules)
    : m_source(std::move(source)), m_personalRules(std::move(personalRules)) {}

ArticleDraft ArticleSegmenter::segment(const Input& input) const {
    Work work(input, ArticleRulePack::pack(m_source));
    work.group();
    work.markChrome();
    work.markLabels();
    work.findTitleAndByline();
    work.applyPhrases();
    work.assignRoles();
    ArticleDraft draft = work.draft(m_source);
    draft.apply(m_personalRules);
    return draft;
}

} // namespace vorn
