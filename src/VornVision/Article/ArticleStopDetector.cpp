#include "VornVision/Article/ArticleStopDetector.hpp"

#include "VornCore/Text/GraphemeClusters.hpp"
#include "VornVision/Article/ArticleRulePack.hpp"
#include "VornVision/Article/ArticleSegmenter.hpp"
#include "VornVision/Article/SegmentText.hpp"

#include <algorithm>

namespace vorn {

ArticleStopDetector::ArticleStopDetector(ArticleSource source)
    : m_source(std::move(source)), m_pack(&ArticleRulePack::pack(m_source)) {}

std::optional<ArticleStop> ArticleStopDetector::ingest(const std::vector<RecognizedText>& lines) {
    if (m_stop) return m_stop;
    std::vector<RecognizedText> fresh;
    for (const auto& line : lines)
        if (line.boundingBox.y + line.boundingBox.height / 2 > m_lastRowBottom)
            fresh.push_back(line);
    using Meaning = ArticleRulePack::Meaning;
    for (const auto& row : ArticleSegmenter::Work::rows(fresh)) {
        const std::string text(SegmentText::trimmedSpacesAndTabs(row.text));
        const auto length = static_cast<std::int64_t>(graphemeCount(text));
        m_lastRowBottom = std::max(m_lastRowBottom, (row.minY + row.maxY) / 2);
        std::optional<Meaning> meaning;
        if (length <= maximumMarkerLength)
            if (const auto found = m_pack->meaning(text)) meaning = found->meaning;
        const bool marks = length < 40 && m_contentRows >= minimumContentRows;
        if (meaning == Meaning::paywall)
            m_stop = ArticleStop{ArticleStop::Kind::paywall, text, row.minY, m_contentRows == 0};
        else if (meaning == Meaning::endMarker && marks)
            m_stop = ArticleStop{ArticleStop::Kind::endOfArticle, text, row.minY, false};
        else if (meaning == Meaning::commentsMarker && marks)
            m_stop = ArticleStop{ArticleStop::Kind::comments, text, row.minY, false};
        else if (length >= 40)
            ++m_contentRows;
        if (m_stop) return m_stop;
    }
    return std::nullopt;
}

} // namespace vorn
