#pragma once

#include "Platform/Image/Image.hpp"
#include "VornCore/Article/ArticleDraft.hpp"
#include "VornCore/Article/ArticlePersonalRule.hpp"
#include "VornCore/Article/ArticleRecord.hpp"
#include "VornVision/Text/RecognizedText.hpp"

#include <optional>
#include <vector>

namespace vorn {

// Reads one page image and its recognised text as a whole article, without scrolling: the
// segmenter's blocks, the stop detector's end, the reader's wish for comments. Pure; callable
// from any thread.
namespace ArticleSinglePage {

struct Result {
    ArticleDraft draft;
    std::optional<ArticleStop> stop{}; // the same as draft.stop
    ArticleReadingEnd end = ArticleReadingEnd::endOfArticle;
};

// Lines in image pixels, any order. Without lines the draft has no blocks.
Result read(const platform::Image& image, const std::vector<RecognizedText>& lines,
            const ArticleSource& source, const std::vector<ArticlePersonalRule>& personalRules,
            bool keepsComments);

} // namespace ArticleSinglePage

} // namespace vorn
