#pragma once

#include "VornCore/Article/ArticleDraft.hpp"
#include "VornCore/JSON/JSONCodingOptions.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vorn {

class JSONReader;

// Why the reading of an article ended.
enum class ArticleReadingEnd {
    endOfArticle,
    paywall,
    comments,
    stoppedByUser,
    maxScreens,
    couldNotScroll,
};

inline constexpr std::int64_t articleMaximumScreensDefault = 30;

std::string_view rawValue(ArticleReadingEnd end);
std::optional<ArticleReadingEnd> articleReadingEndFromRawValue(std::string_view raw);
std::span<const ArticleReadingEnd> allArticleReadingEnds();
// The end of the same name as a stop on the page.
ArticleReadingEnd articleReadingEnd(ArticleStop::Kind stop);

// A finished article as the Library saves it: the reviewed draft, where it came from, its
// Markdown and plain text as built when the record was made. A plain value; a saved review
// makes a new record with the revision raised.
struct ArticleRecord {
    ArticleDraft draft;
    std::optional<std::string> sourceApp{};
    std::optional<std::string> bundleID{};
    std::optional<std::string> url{};
    std::optional<std::string> title{};
    std::optional<std::string> byline{};
    std::string markdown{};
    std::string plainText{};
    std::int64_t screens = 0;
    ArticleReadingEnd end = ArticleReadingEnd::endOfArticle;
    std::int64_t revision = 1;
    Date savedAt{};

    bool operator==(const ArticleRecord&) const = default;

    // The first record of a reading: Markdown without cut-out pictures, revision 1.
    static ArticleRecord make(ArticleDraft draft, std::optional<std::string> sourceApp,
                              std::optional<std::string> bundleID, std::optional<std::string> url,
                              std::int64_t screens, ArticleReadingEnd end, Date savedAt);

    std::optional<ArticleReadMethod> readMethod() const { return draft.readMethod; }
    void setReadMethod(std::optional<ArticleReadMethod> method) { draft.readMethod = method; }
    // The Markdown without links to picture files that only exist beside a saved copy.
    std::string shareableMarkdown() const;
    std::int64_t wordCount() const { return draft.keptWordCount(); }
    std::int64_t leftOutCount() const;
    std::int64_t unsureCount() const { return draft.unsureCount(); }

    nlohmann::ordered_json toJSON() const;
    static ArticleRecord fromJSON(const JSONReader& in);
};

} // namespace vorn
