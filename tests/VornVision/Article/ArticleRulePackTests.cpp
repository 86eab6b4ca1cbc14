#include "VornVision/Article/ArticleRulePack.hpp"

#include <gtest/gtest.h>

#include <thread>

namespace vorn {
namespace {

using Meaning = ArticleRulePack::Meaning;
using Opt = std::optional<std::string>;

TEST(ArticleRulePackTest, RecognisesTheSourceFromAppHostAndTitle) {
    struct Case {
        Opt bundleID, host, title;
        ArticleSource source;
    };
    const Case cases[] = {
        {"com.apple.news", "medium.com", {}, ArticleSource::news()},
        {{}, "Blog.MEDIUM.com", {}, ArticleSource::medium()},
        {{}, "notmedium.com", {}, {"generic", "notmedium.com", "notmedium.com"}},
        {{}, "medium.com.evil.org", {}, {"generic", "medium.com.evil.org", "medium.com.evil.org"}},
        {{}, "ada.substack.com", "x | Medium", ArticleSource::substack()},
        {{}, "www.Example.com", "A story | Medium", {"generic", "www.example.com", "example.com"}},
        {"org.mozilla.firefox", {}, "A story | Medium", ArticleSource::medium()},
        {{}, {}, "A story \u2013 Medium", ArticleSource::medium()},
        {{}, {}, "Notes on Substack things", ArticleSource::substack()},
        {"com.apple.TextEdit", {}, "Draft", {"generic", "com.apple.TextEdit", "this app"}},
        {{}, {}, {}, ArticleSource::generic()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host.value_or("-") + " " + c.title.value_or("-"));
        EXPECT_EQ(ArticleRulePack::source(c.bundleID, c.host, c.title), c.source);
    }
}

TEST(ArticleRulePackTest, HandsOutEachPackWithTheGenericPhrasesLast) {
    const std::pair<std::string, std::size_t> cases[] = {
        {"generic", 26}, {"news", 33}, {"medium", 38}, {"substack", 33}, {"other", 26}};
    for (const auto& [id, count] : cases) {
        const auto& pack = ArticleRulePack::pack({id, "k", "n"});
        EXPECT_EQ(pack.phrases.size(), count) << id;
        EXPECT_EQ(pack.phrases.back().meaning, Meaning::shareToken);
    }
    EXPECT_EQ(&ArticleRulePack::pack(ArticleSource::generic()),
              &ArticleRulePack::pack({"anything", "k", "n"}));
    EXPECT_EQ(ArticleRulePack::version, 2);
}

TEST(ArticleRulePackTest, NormalisesQuotesDashesEllipsesAndSpaces) {
    EXPECT_EQ(ArticleRulePack::normalize("  It\u2019s \u201CBIG\u201D \u2014 really\u2026 \t\n"),
              "it's \"big\" - really...");
    EXPECT_EQ(ArticleRulePack::normalize(" \n "), "");
    EXPECT_EQ(ArticleRulePack::normalize("A\u00A0\u00A0B"), "a b");
}

TEST(ArticleRulePackTest, FindsTheMeaningOfATextInPriorityOrder) {
    struct Case {
        std::string packID;
        std::string text;
        std::optional<Meaning> meaning;
    };
    const Case cases[] = {
        {"generic", "Continue reading with a free account", Meaning::paywall},
        {"generic", "RELATED STORIES", Meaning::endMarker},
        {"generic", "12 Comments", Meaning::commentsMarker},
        {"generic", "Comments (12)", Meaning::commentsMarker},
        {"medium", "Responses (3)", Meaning::commentsMarker},
        {"generic", "Responses (3)", std::nullopt},
        // Both a paywall and a subscribe phrase: the paywall wins.
        {"generic", "Subscribe to continue reading", Meaning::paywall},
        {"generic", "Get our newsletter", Meaning::subscribe},
        {"generic", "Enter your email to join", Meaning::subscribe},
        {"generic", "We use cookies to improve", Meaning::promo},
        {"news", "Follow The Times", Meaning::promo},
        {"generic", "Follow The Times", std::nullopt},
        {"generic", "Share", std::nullopt}, // share labels are judged as rows only
        {"generic", "   ", std::nullopt},
        {"generic", "The river rose overnight.", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.packID + ": " + c.text);
        const auto found = ArticleRulePack::pack({c.packID, "k", "n"}).meaning(c.text);
        EXPECT_EQ(found ? std::optional(found->meaning) : std::nullopt, c.meaning);
        if (found) {
            EXPECT_EQ(found->phrase->meaning, c.meaning);
        }
    }
}

TEST(ArticleRulePackTest, FindsAdvertisingLabelsOfAtMostFortyCharacters) {
    const std::pair<std::string, Opt> cases[] = {
        {"  Sponsored  ", "Sponsored"},
        {"Sponsored by Acme Corporation", "Sponsored by Acme Corporation"},
        {"ADVERTISEMENT", "ADVERTISEMENT"},
        {"Advertisement:", "Advertisement:"},
        {"Ad", "Ad"},
        {"Adverts are everywhere", std::nullopt},
        {"Sponsored by " + std::string(28, 'x'), std::nullopt}, // 41 characters
        {"Sponsored by " + std::string(27, 'x'), "Sponsored by " + std::string(27, 'x')},
        {"", std::nullopt},
    };
    for (const auto& [text, label] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ArticleRulePack::adLabel(text), label);
    }
}

TEST(ArticleRulePackTest, TellsRowsOfShareButtons) {
    const auto& generic = ArticleRulePack::pack(ArticleSource::generic());
    using Tokens = std::vector<std::string>;
    const std::pair<Tokens, bool> cases[] = {
        {{"Share"}, true},
        {{"Like"}, false},
        {{"Like", "Comment"}, true},
        {{"1.2K", "Like", "12", "Share"}, true},
        {{"Share on Facebook"}, true},
        {{"Share this story with friends"}, false},
        {{"Like 12 Comment"}, true},
        {{"Share", "Tweet", "Email", "Print", "Save", "Like", "Reply", "Send", "More"}, false},
        {{"Share", "Tweet", "Email", "Print", "Save", "Like", "Reply", "Send"}, true},
        {{" ", ""}, false},
        {{}, false},
        {{"12", "3"}, false},
    };
    for (const auto& [tokens, isRow] : cases) {
        SCOPED_TRACE(testing::PrintToString(tokens));
        EXPECT_EQ(generic.isShareRow(tokens), isRow);
    }
}

TEST(ArticleRulePackTest, BuildsThePacksOnceForConcurrentFirstUse) {
    std::vector<const ArticleRulePack*> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&, i] {
            seen[i] = &ArticleRulePack::pack(ArticleSource::medium());
            (void)seen[i]->meaning("Responses (2)");
        });
    for (auto& thread : threads) thread.join();
    for (const auto* pack : seen) EXPECT_EQ(pack, seen.front());
}

} // namespace
} // namespace vorn
