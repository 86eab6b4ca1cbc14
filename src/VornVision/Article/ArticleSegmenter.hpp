#pragma once

#include "Platform/Image/Image.hpp"
#include "VornCore/Article/ArticleDraft.hpp"
#include "VornCore/Article/ArticlePersonalRule.hpp"
#include "VornCore/Geometry/PixelRect.hpp"
#include "VornCore/Geometry/PixelSize.hpp"
#include "VornVision/Article/ArticlePixelProfile.hpp"
#include "VornVision/Article/RepeatedChromeDetector.hpp"
#include "VornVision/Text/RecognizedText.hpp"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

struct ArticleRulePack;

// One scrolled frame of a page with the text recognised in it, in its own pixels.
struct ArticleFrame {
    platform::Image image; // every frame of a run has the same size
    std::vector<RecognizedText> lines{};
    std::int64_t top = 0;      // page row = top + frame row
    std::int64_t readFrom = 0; // the first frame row whose text was recognised
    // The first frame row this frame owns; absent: the middle of the overlap.
    std::optional<std::int64_t> ownedFrom{};
};

// One visual line of a page: recognised lines that sit side by side.
struct SegmentRow {
    std::vector<RecognizedText> lines; // left to right
    double minX = 0;
    double maxX = 0;
    double minY = 0;
    double maxY = 0;
    double height = 0; // the members' upper median height
    std::string text;  // the members' trimmed strings joined with one space

    static SegmentRow make(std::vector<RecognizedText> lines);
};

// A run of rows that belong together (a paragraph, a heading, a panel, a sticky band) and the
// classification steps' decision on it.
struct SegmentBlock {
    std::vector<SegmentRow> rows; // top to bottom
    PixelRect rect{};
    std::optional<ArticlePixelProfile::Panel> panel{};
    std::optional<ArticleReason::Code> chrome{}; // preset for the sticky bands
    bool offColumn = false;
    ArticleBlockKind kind = ArticleBlockKind::paragraph;
    ArticleBlockState state = ArticleBlockState::keep;
    std::optional<ArticleReason> reason{};
    double confidence = 0.85;
    std::optional<std::int64_t> headingLevel{};
    bool decided = false; // a step has settled the block; later steps leave it alone

    // The rectangle covers the rows and the given rectangle; all zero when there is neither.
    static SegmentBlock make(std::vector<SegmentRow> rows,
                             std::optional<ArticlePixelProfile::Panel> panel = std::nullopt,
                             std::optional<PixelRect> rect = std::nullopt);

    // Takes the other block's rows, area and, lacking one, its panel; keeps its own decision.
    void absorb(const SegmentBlock& other);
    std::string rawText() const;
    double lineHeight() const; // the upper median row height; 0 without rows
    std::int64_t wordCount() const;
    std::string firstRowText() const;
};

// Turns the recognised lines of one page image into an article draft: lines into rows and
// blocks, then page chrome, labels, title and byline, phrases and roles, then the user's rules.
// Keeps nothing between calls; callable from any thread.
class ArticleSegmenter {
public:
    struct Input {
        std::optional<platform::Image> image{}; // without it, no panels and no rules are found
        PixelSize size{};
        std::vector<RecognizedText> lines{}; // in page pixels, any order
        std::int64_t headerRows = 0;         // the sticky band at the top, 0 when none
        std::int64_t footerRows = 0;
        std::set<std::string> floatingTexts{}; // normalised texts of floating elements

        static Input withImage(platform::Image image, std::vector<RecognizedText> lines,
                               std::int64_t headerRows = 0, std::int64_t footerRows = 0,
                               std::set<std::string> floatingTexts = {});
    };

    struct Column {
        double lower = 0;
        double upper = 1;
    };

    // The working state of one call, passed through the steps in a fixed order.
    struct Work {
        Work(const Input& input, const ArticleRulePack& pack);

        const Input& input;
        const ArticleRulePack& pack;
        std::vector<SegmentBlock> blocks;
        double bodyHeight = 20;
        Column column;
        std::optional<std::string> title;
        std::optional<std::string> byline;
        std::optional<std::string> published;
        std::optional<ArticleStop> stop;

        // Lines into rows, top to bottom.
        static std::vector<SegmentRow> rows(const std::vector<RecognizedText>& lines);

        void group();
        void markChrome();
        void markLabels();
        void findTitleAndByline();
        void applyPhrases();
        void assignRoles();
        ArticleDraft draft(const ArticleSource& source) const;

        static double bodyHeightOf(const std::vector<RecognizedText>& lines);
        static Column textColumn(const std::vector<RecognizedText>& lines, double bodyHeight,
                                 double width);
        std::vector<SegmentBlock>
        splitIntoBlocks(const std::vector<SegmentRow>& rows,
                        const std::vector<ArticlePixelProfile::Panel>& panels,
                        const std::set<std::int64_t>& ruleRows) const;
        static bool isBylineRow(std::string_view text);
        static std::vector<std::vector<RecognizedText>>
        offColumnGroups(std::vector<RecognizedText> lines, double bodyHeight);

        // The first undecided, panel-free block of body-sized lines after the index; the block
        // count when there is none.
        std::size_t firstBodyIndex(std::ptrdiff_t after) const;
        bool isUILike(const SegmentBlock& block) const;
        static std::string labelCase(std::string_view text);

        static bool isNameLike(std::string_view text);
        static std::optional<std::string> author(std::string_view bylineRow);
        static std::optional<std::string> date(std::string_view text);

        static bool looksLikeCode(std::string_view text);
        static bool isListItemStart(std::string_view text);
        static bool isList(const SegmentBlock& block);

    private:
        bool isBodyBlock(const SegmentBlock& block) const;
    };

    struct FramesResult {
        ArticleDraft draft;
        platform::Image image; // the stitched page
        RepeatedChromeDetector::Bands bands;
    };

    ArticleSegmenter(ArticleSource source, std::vector<ArticlePersonalRule> personalRules);

    ArticleDraft segment(const Input& input) const;
    // Stitches a scrolled run, each page row taken from exactly one frame, and segments the
    // page. None for an empty run or frames of different sizes.
    std::optional<FramesResult> segment(std::vector<ArticleFrame> frames) const;

    const ArticleSource& source() const { return m_source; }

private:
    ArticleSource m_source;
    std::vector<ArticlePersonalRule> m_personalRules;
};

} // namespace vorn
