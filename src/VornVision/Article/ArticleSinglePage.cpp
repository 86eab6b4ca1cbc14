#include "VornVision/Article/ArticleSinglePage.hpp"

#include "VornVision/Article/ArticleSegmenter.hpp"
#include "VornVision/Article/ArticleStopDetector.hpp"

#include <algorithm>

namespace vorn {

ArticleSinglePage::Result
ArticleSinglePage::read(const platform::Image& image, const std::vector<RecognizedText>& lines,
                        const ArticleSource& source,
                        const std::vector<ArticlePersonalRule>& personalRules, bool keepsComments) {
    ArticleStopDetector detector(source);
    auto sorted = lines;
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        return a.boundingBox.y < b.boundingBox.y;
    });
    auto detected = detector.ingest(sorted);
    if (keepsComments && detected && detected->kind == ArticleStop::Kind::comments)
        detected.reset();

    const ArticleSegmenter segmenter(source, personalRules);
    ArticleDraft draft = segmenter.segment(ArticleSegmenter::Input::withImage(image, lines));

    if (keepsComments)
        for (const auto& block : draft.blocks) {
            const bool comments =
                block.kind == ArticleBlockKind::comments ||
                (block.reason && block.reason->code == ArticleReason::Code::comments);
            if (comments) draft.setState(ArticleBlockState::keep, block.id);
        }
    if (detected && detected->kind == ArticleStop::Kind::paywall)
        for (auto& block : draft.blocks)
            if (block.rect.y + block.rect.height / 2 >= detected->y)
                block.state = ArticleBlockState::leaveOut;
    if (!draft.stop) draft.stop = detected;

    Result result{.draft = std::move(draft)};
    result.stop = result.draft.stop;
    if (result.stop) result.end = articleReadingEnd(result.stop->kind);
    return result;
}

} // namespace vorn
