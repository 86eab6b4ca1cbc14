#pragma once

#include "VornAX/ArticleAXReading.hpp"

#include <asio/any_io_executor.hpp>

namespace vorn {

// The article reader over the accessibility bus. Reads run on `executor` (by default the shared
// work pool, whose threads may block on other applications), never on the caller's thread; reads
// may run at once, each with its own state. Holds nothing between reads.
class LiveArticleAXReader final : public ArticleAXReading {
public:
    LiveArticleAXReader();
    explicit LiveArticleAXReader(asio::any_io_executor executor);

    bool isTrusted() const override;
    asio::awaitable<std::optional<ArticleAXSnapshot>>
    read(WindowInfo window, std::optional<ScreenRect> area, ArticleAXReadOptions options,
         ArticleParagraphsWanted needsParagraphs) const override;

private:
    asio::any_io_executor m_executor;
};

} // namespace vorn
