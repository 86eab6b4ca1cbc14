#include "VornCore/Article/ArticleRecord.hpp"

#include "VornCore/Article/ArticleMarkdown.hpp"
#include "VornCore/Article/ArticleStoredDate.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/JSON/RawValues.hpp"

#include <nlohmann/json.hpp>

#include <array>

namespace vorn {

namespace {

using End = ArticleReadingEnd;

constexpr RawValueTable<End, 6> endRawValues{{
    {End::endOfArticle, "end_of_article"},
    {End::paywall, "paywall"},
    {End::comments, "comments"},
    {End::stoppedByUser, "stopped_by_user"},
    {End::maxScreens, "max_screens"},
    {End::couldNotScroll, "could_not_scroll"},
}};

constexpr std::array allEnds{End::endOfArticle,  End::paywall,    End::comments,
                             End::stoppedByUser, End::maxScreens, End::couldNotScroll};

} // namespace

std::string_view rawValue(End end) { return rawValueIn(endRawValues, end); }

std::optional<End> articleReadingEndFromRawValue(std::string_view raw) {
    return caseFromRawValue(endRawValues, raw);
}

std::span<const End> allArticleReadingEnds() { return allEnds; }

End articleReadingEnd(ArticleStop::Kind stop) {
    switch (stop) {
    case ArticleStop::Kind::endOfArticle:
        return End::endOfArticle;
    case ArticleStop::Kind::paywall:
        return End::paywall;
    case ArticleStop::Kind::comments:
        return End::comments;
    }
    return End::endOfArticle;
}

ArticleRecord ArticleRecord::make(ArticleDraft draft, std::optional<std::string> sourceApp,
                                  std::optional<std::string> bundleID,
                                  std::optional<std::string> url, std::int64_t screens,
                                  ArticleReadingEnd end, Date savedAt) {
    std::string markdown = ArticleMarkdown::markdown(draft);
    std::string plainText = ArticleMarkdown::plainText(draft);
    std::optional<std::string> title = draft.title;
    std::optional<std::string> byline = draft.byline;
    return {.draft = std::move(draft),
            .sourceApp = std::move(sourceApp),
            .bundleID = std::move(bundleID),
            .url = std::move(url),
            .title = std::move(title),
            .byline = std::move(byline),
            .markdown = std::move(markdown),
            .plainText = std::move(plainText),
            .screens = screens,
            .end = end,
            .revision = 1,
            .savedAt = savedAt};
}

std::string ArticleRecord::shareableMarkdown() const {
    return ArticleMarkdown::removingLocalImageReferences(markdown);
}

std::int64_t ArticleRecord::leftOutCount() const {
    return static_cast<std::int64_t>(draft.leftOutBlocks().size());
}

nlohmann::ordered_json ArticleRecord::toJSON() const {
    nlohmann::ordered_json out = {{"draft", draft.toJSON()}};
    putIfPresent(out, "sourceApp", sourceApp);
    putIfPresent(out, "bundleID", bundleID);
    putIfPresent(out, "url", url);
    putIfPresent(out, "title", title);
    putIfPresent(out, "byline", byline);
    out["markdown"] = markdown;
    out["plainText"] = plainText;
    out["screens"] = screens;
    out["end"] = rawValue(end);
    out["revision"] = revision;
    out["savedAt"] = articleDateSeconds(savedAt);
    return out;
}

ArticleRecord ArticleRecord::fromJSON(const JSONReader& in) {
    return {.draft = in.required<ArticleDraft>("draft"),
            .sourceApp = in.optional<std::string>("sourceApp"),
            .bundleID = in.optional<std::string>("bundleID"),
            .url = in.optional<std::string>("url"),
            .title = in.optional<std::string>("title"),
            .byline = in.optional<std::string>("byline"),
            .markdown = in.required<std::string>("markdown"),
            .plainText = in.required<std::string>("plainText"),
            .screens = in.required<std::int64_t>("screens"),
            .end = in.requiredEnum("end", endRawValues),
            .revision = in.required<std::int64_t>("revision"),
            .savedAt = articleDateFromSeconds(in.required<double>("savedAt"))};
}

} // namespace vorn
