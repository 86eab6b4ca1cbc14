#pragma once

#include "VornCore/Article/ArticleDraft.hpp"
#include "VornVision/Text/RecognizedText.hpp"

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace vorn {

struct ArticleRulePack;

// Watches recognised text as it arrives, row by row, for the first end-of-article marker,
// paywall or comments heading. Markers met before three rows of real article text (a link in
// the navigation bar, a comments count under the headline) do not end the reading. A plain
// value, changed only by ingest().
class ArticleStopDetector {
public:
    static constexpr std::int64_t minimumContentRows = 3;
    static constexpr std::int64_t maximumMarkerLength = 80;

    explicit ArticleStopDetector(ArticleSource source);

    // Takes newly recognised lines in coordinates shared by every call; lines whose centre is
    // not below every row handled before are taken as seen already. Gives the stop once found.
    std::optional<ArticleStop> ingest(const std::vector<RecognizedText>& lines);

    const ArticleSource& source() const { return m_source; }
    std::int64_t contentRows() const { return m_contentRows; }
    const std::optional<ArticleStop>& stop() const { return m_stop; }

private:
    ArticleSource m_source;
    const ArticleRulePack* m_pack; // shared for the life of the program
    std::int64_t m_contentRows = 0;
    std::optional<ArticleStop> m_stop;
    double m_lastRowBottom = -std::numeric_limits<double>::infinity();
};

} // namespace vorn
