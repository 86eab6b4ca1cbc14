#include "VornVision/Article/ArticleSegmenter.hpp"

#include "VornCore/Text/GraphemeClusters.hpp"
#include "VornVision/Article/SegmentText.hpp"
#include "VornVision/Sensitive/RulePatterns.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace vorn {

namespace {

using Panel = ArticlePixelProfile::Panel;

double centreY(const RecognizedText& line) {
    return line.boundingBox.y + line.boundingBox.height * 0.5;
}

std::int64_t roundedAway(double value) { return static_cast<std::int64_t>(std::round(value)); }

std::int64_t characterCount(const RecognizedText& line) {
    return static_cast<std::int64_t>(graphemeCount(line.string));
}

const Rules::Pattern& bylinePattern() {
    static const Rules::Pattern pattern(
        "^(?i:by)\\s+\\p{Lu}[\\p{L}'\u2019.\\-]*(?:\\s+\\p{Lu}[\\p{L}'\u2019.\\-]*){0,3}\\s*"
        "(?:$|[\u00B7|\u2014\u2013\u2022])");
    return pattern;
}

} // namespace

double ArticleSegmenter::Work::bodyHeightOf(const std::vector<RecognizedText>& lines) {
    std::vector<const RecognizedText*> pool;
    for (const auto& line : lines)
        if (characterCount(line) > 19) pool.push_back(&line);
    if (pool.empty())
        for (const auto& line : lines) pool.push_back(&line);
    if (pool.empty()) return 20;
    std::map<std::int64_t, std::int64_t> weights; // ascending keys: ties go to the smaller
    for (const auto* line : pool)
        weights[roundedAway(line->boundingBox.height)] += characterCount(*line);
    std::int64_t mode = weights.begin()->first;
    std::int64_t heaviest = weights.begin()->second;
    for (const auto& [key, weight] : weights)
        if (weight > heaviest) {
            mode = key;
            heaviest = weight;
        }
    std::vector<double> near;
    const double modeHeight = static_cast<double>(mode);
    for (const auto* line : pool)
        if (std::abs(line->boundingBox.height - modeHeight) <= modeHeight * 0.12)
            near.push_back(line->boundingBox.height);
    if (near.empty()) return modeHeight;
    std::sort(near.begin(), near.end());
    return near[near.size() / 2];
}

ArticleSegmenter::Column
ArticleSegmenter::Work::textColumn(const std::vector<RecognizedText>& lines, double bodyHeight,
                                   double width) {
    std::vector<double> lefts;
    std::vector<double> rights;
    for (const auto& line : lines) {
        const auto& box = line.boundingBox;
        if (std::abs(box.height - bodyHeight) <= bodyHeight * 0.2 && characterCount(line) > 24) {
            lefts.push_back(box.x);
            rights.push_back(box.x + box.width);
        }
    }
    const std::size_t n = lefts.size();
    if (n < 3) return {0, std::max(width, 1.0)};
    std::sort(lefts.begin(), lefts.end());
    std::sort(rights.begin(), rights.end());
    const double left = lefts[n / 10];
    const double right = rights[std::min(n * 9 / 10, n - 1)];
    const double lower = std::max(0.0, left - bodyHeight * 0.5);
    const double upper =
        std::min(std::max(left - bodyHeight * 0.5 + 1, right + bodyHeight * 0.5), width);
    return {lower, upper};
}

bool ArticleSegmenter::Work::isBylineRow(std::string_view text) {
    const auto trimmed = SegmentText::trimmedSpacesAndTabs(text);
    if (trimmed.empty() || graphemeCount(trimmed) > 90) return false;
    return Rules::findsIn(bylinePattern(), trimmed);
}

std::vector<std::vector<RecognizedText>>
ArticleSegmenter::Work::offColumnGroups(std::vector<RecognizedText> lines, double bodyHeight) {
    std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) {
        return a.boundingBox.y < b.boundingBox.y;
    });
    std::vector<std::vector<RecognizedText>> groups;
    double lowestBottom = -std::numeric_limits<double>::infinity();
    for (auto& line : lines) {
        const double top = line.boundingBox.y;
        const double bottom = top + line.boundingBox.height;
        if (groups.empty() || top - lowestBottom > 2 * bodyHeight) groups.emplace_back();
        groups.back().push_back(std::move(line));
        lowestBottom = std::max(lowestBottom, bottom);
    }
    return groups;
}

std::vector<SegmentBlock>
ArticleSegmenter::Work::splitIntoBlocks(const std::vector<SegmentRow>& rows,
                                        const std::vector<Panel>& panels,
                                        const std::set<std::int64_t>& ruleRows) const {
    std::vector<SegmentBlock> out;
    std::vector<SegmentRow> run;
    const auto closeRun = [&] {
        if (!run.empty()) out.push_back(SegmentBlock::make(std::move(run)));
        run.clear();
    };
    for (const auto& row : rows) {
        if (!run.empty()) {
            const SegmentRow& previous = run.back();
            const std::int64_t previousBottom = roundedAway(previous.maxY);
            const std::int64_t currentTop = roundedAway(row.minY);
            const bool ruleBetween =
                previousBottom < currentTop &&
                ruleRows.lower_bound(previousBottom) != ruleRows.lower_bound(currentTop);
            const bool panelBetween =
                std::any_of(panels.begin(), panels.end(), [&](const Panel& p) {
                    return p.rows.lowerBound >= previousBottom - 2 &&
                           p.rows.upperBound <= std::max(previousBottom, currentTop) + 2;
                });
            const double hMax = std::max(previous.height, row.height);
            const double hMin = std::max(1.0, std::min(previous.height, row.height));
            const double k = bodyHeight * 1.25 <= hMin ? 16.0 / 13.0 : 1.0;
            const bool sizeChanges = hMax / hMin / k >= 1.3;
            const bool wideGap = row.minY - previous.maxY > 0.75 * hMax;
            if (isBylineRow(previous.text) || ruleBetween || panelBetween || sizeChanges ||
                wideGap || isBylineRow(row.text))
                closeRun();
        }
        run.push_back(row);
    }
    closeRun();
    return out;
}

void ArticleSegmenter::Work::group() {
    std::vector<RecognizedText> usable;
    for (const auto& line : input.lines)
        if (!SegmentText::trimmedSpacesAndTabs(line.string).empty() && line.boundingBox.height > 0)
            usable.push_back(line);

    const double pageWidth = static_cast<double>(input.size.width);
    const double pageHeight = static_cast<double>(input.size.height);
    const std::int64_t headerRows = std::max<std::int64_t>(0, input.headerRows);
    const std::int64_t footerRows = std::max<std::int64_t>(0, input.footerRows);
    const double footerTop = pageHeight - static_cast<double>(footerRows);
    std::vector<RecognizedText> header, footer, body;
    for (auto& line : usable) {
        const double centre = centreY(line);
        if (centre < static_cast<double>(headerRows))
            header.push_back(std::move(line));
        else if (centre >= footerTop)
            footer.push_back(std::move(line));
        else
            body.push_back(std::move(line));
    }

    bodyHeight = bodyHeightOf(body);
    column = textColumn(body, bodyHeight, pageWidth);

    std::vector<RecognizedText> inColumn, offColumn;
    for (auto& line : body) {
        const auto& box = line.boundingBox;
        const double overlap =
            std::min(column.upper, box.x + box.width) - std::max(column.lower, box.x);
        (overlap >= box.width * 0.5 ? inColumn : offColumn).push_back(std::move(line));
    }

    std::vector<Panel> panels;
    std::set<std::int64_t> ruleRows;
    if (input.image) {
        std::vector<PixelRange> excluded;
        if (headerRows > 0) excluded.push_back({0, headerRows});
        if (footerRows > 0) excluded.push_back({input.size.height - footerRows, input.size.height});
        std::vector<PixelRect> boxes;
        for (const auto& line : inColumn) boxes.push_back(line.boundingBox);
        const std::int64_t minimumPanelHeight =
            std::max<std::int64_t>(6, roundedAway(bodyHeight * 1.5));
        const PixelColumns wholeColumn{static_cast<std::int64_t>(std::floor(column.lower)),
                                       static_cast<std::int64_t>(std::ceil(column.upper))};
        if (const auto profile = ArticlePixelProfile::make(*input.image, wholeColumn, boxes,
                                                           minimumPanelHeight, excluded)) {
            panels = profile->panels;
            ruleRows = profile->ruleRows;
        }
    }

    std::vector<std::vector<RecognizedText>> panelLines(panels.size());
    std::vector<RecognizedText> freeLines;
    for (auto& line : inColumn) {
        const std::int64_t centre = roundedAway(centreY(line));
        const auto panel = std::find_if(panels.begin(), panels.end(),
                                        [&](const Panel& p) { return p.rows.contains(centre); });
        if (panel == panels.end())
            freeLines.push_back(std::move(line));
        else
            panelLines[static_cast<std::size_t>(panel - panels.begin())].push_back(std::move(line));
    }

    std::vector<SegmentBlock> made;
    if (headerRows >= 1) {
        made.push_back(
            SegmentBlock::make(rows(header), std::nullopt,
                               PixelRect{0, 0, pageWidth, static_cast<double>(headerRows)}));
        made.back().chrome = ArticleReason::Code::stickyHeader;
    }
    for (std::size_t i = 0; i < panels.size(); ++i) {
        const Panel& panel = panels[i];
        const PixelRect area{
            static_cast<double>(panel.columns.lowerBound),
            static_cast<double>(panel.rows.lowerBound),
            static_cast<double>(panel.columns.upperBound - panel.columns.lowerBound + 1),
            static_cast<double>(panel.rows.count())};
        made.push_back(SegmentBlock::make(rows(panelLines[i]), panel, area));
    }
    for (auto& block : splitIntoBlocks(rows(freeLines), panels, ruleRows))
        made.push_back(std::move(block));
    for (const auto& group : offColumnGroups(std::move(offColumn), bodyHeight)) {
        made.push_back(SegmentBlock::make(rows(group)));
        made.back().offColumn = true;
    }
    if (footerRows >= 1) {
        made.push_back(SegmentBlock::make(
            rows(footer), std::nullopt,
            PixelRect{0, footerTop, pageWidth, static_cast<double>(footerRows)}));
        made.back().chrome = ArticleReason::Code::stickyFooter;
    }
    std::stable_sort(made.begin(), made.end(), [](const SegmentBlock& a, const SegmentBlock& b) {
        if (a.rect.y != b.rect.y) return a.rect.y < b.rect.y;
        return a.rect.x < b.rect.x;
    });
    blocks = std::move(made);
}

} // namespace vorn
