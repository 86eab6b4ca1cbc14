#pragma once

#include "VornCore/Article/ArticleDraft.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::Rules {
class Pattern;
}

namespace vorn {

// The fixed phrases by which article extraction recognises what on a page is not the article:
// paywalls, end markers, comment headings, subscribe boxes, promotions, share rows and
// advertising labels. One generic pack and one per particular source, built once on first use
// and shared read-only by every thread.
struct ArticleRulePack {
    enum class Meaning {
        subscribe,
        promo,
        shareToken,
        comments,
        endMarker,
        commentsMarker,
        paywall
    };

    // One phrase: a pattern compiled once, case-insensitive, matched anywhere in a normalised
    // text unless it carries its own anchors.
    struct Phrase {
        Phrase(Meaning meaning, std::string pattern);

        Meaning meaning;
        std::string pattern;
        std::shared_ptr<const Rules::Pattern> regex;

        bool matches(std::string_view normalized) const;
    };

    struct Match {
        Meaning meaning;
        const Phrase* phrase; // lives as long as the program
    };

    static constexpr std::int64_t version = 2;

    std::string id; // "generic", "news", "medium" or "substack"
    std::vector<Phrase> phrases;

    // The source of what is read, from the reading app, the page's host and the window title.
    static ArticleSource source(const std::optional<std::string>& bundleID,
                                const std::optional<std::string>& host,
                                const std::optional<std::string>& windowTitle);
    // The pack named by the source's pack id; the generic pack for any id it does not know.
    static const ArticleRulePack& pack(const ArticleSource& source);

    // Lower case, straight quotes, plain dashes, "..." for an ellipsis and single spaces, with
    // no white space at either end.
    static std::string normalize(std::string_view text);

    // The first phrase that matches, trying paywalls, end markers, comment markers, comments,
    // subscribe boxes and promotions in that order; never a share token.
    std::optional<Match> meaning(std::string_view text) const;

    // The trimmed text when the whole of it is an advertising label ("Sponsored").
    static std::optional<std::string> adLabel(std::string_view text);
    // Whether an already normalised text is an advertising label, for callers that normalise
    // once and test many things.
    static bool isAdLabel(std::string_view normalized);

    // Whether the texts of one row's items (buttons, labels, counts) make a row of share
    // buttons.
    bool isShareRow(std::span<const std::string> tokens) const;
};

std::string_view rawValue(ArticleRulePack::Meaning meaning);

} // namespace vorn
