#include "VornAX/LiveArticleAXReader.hpp"

#include "Platform/Concurrency/WorkPool.hpp"
#include "VornAX/AXWork.hpp"
#include "VornAX/ArticleAXReadProcedure.hpp"
#include "VornAX/LiveArticleElementSource.hpp"
#include "VornCore/Identity/VornLog.hpp"

#include <spdlog/logger.h>

namespace vorn {

namespace {

const std::shared_ptr<spdlog::logger>& logger() {
    static const auto instance = VornLog::logger("VornAX");
    return instance;
}

} // namespace

LiveArticleAXReader::LiveArticleAXReader()
    : LiveArticleAXReader(platform::WorkPool::shared().executor()) {}

LiveArticleAXReader::LiveArticleAXReader(asio::any_io_executor executor)
    : m_executor(std::move(executor)) {}

bool LiveArticleAXReader::isTrusted() const { return LiveArticleElementSource().isTrusted(); }

asio::awaitable<std::optional<ArticleAXSnapshot>>
LiveArticleAXReader::read(WindowInfo window, std::optional<ScreenRect> area,
                          ArticleAXReadOptions options,
                          ArticleParagraphsWanted needsParagraphs) const {
    options = options.clamped();
    // Named first: g++ 12 destroys a capturing lambda temporary twice inside a co_await.
    auto work = [window = std::move(window), area, options,
                 needsParagraphs = std::move(needsParagraphs)]() {
        const LiveArticleElementSource source;
        ArticleAXReadOutcome outcome = readArticle(source, window, area, options, needsParagraphs);
        if (outcome.snapshot)
            logger()->debug("AX article: {} nodes, truncated {}", outcome.nodes,
                            outcome.snapshot->truncated);
        return std::move(outcome.snapshot);
    };
    co_return co_await runAXWork<std::optional<ArticleAXSnapshot>>(m_executor, std::move(work));
}

} // namespace vorn
