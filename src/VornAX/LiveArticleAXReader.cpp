#include "VornAX/LiveArticleAXReader.hpp"

#include "Platform/Concurrency/WorkPool.hpp"
#include "VornAX/ArticleAXReadProcedure.hpp"
#include "VornAX/LiveArticleElementSource.hpp"
#include "VornCore/Identity/VornLog.hpp"

#include <asio/co_spawn.hpp>
#include <asio/use_awaitable.hpp>
#include <spdlog/logger.h>

namespace vorn {

namespace {

const std::shared_ptr<spdlog::logger>& logger() {
    static const auto instance = VornLog::logger("VornAX");
    return instance;
}

// The whole read, on the executor it is spawned on. Its parameters are values: they live in the
// coroutine's frame for as long as the read does.
asio::awaitable<std::optional<ArticleAXSnapshot>>
readWindow(WindowInfo window, std::optional<ScreenRect> area, ArticleAXReadOptions options,
           ArticleParagraphsWanted needsParagraphs) {
    const LiveArticleElementSource source;
    ArticleAXReadOutcome outcome =
        co_await readArticle(source, std::move(window), area, options, std::move(needsParagraphs));
    if (outcome.snapshot)
        logger()->debug("AX article: {} nodes, truncated {}", outcome.nodes,
                        outcome.snapshot->truncated);
    co_return std::move(outcome.snapshot);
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
    // On the work pool: the element reads block on other applications, which the caller's
    // thread must never do. The caller resumes on its own executor.
    co_return co_await asio::co_spawn(
        m_executor,
        readWindow(std::move(window), area, options.clamped(), std::move(needsParagraphs)),
        asio::use_awaitable);
}

} // namespace vorn
