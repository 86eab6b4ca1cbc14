#include "VornLibrary/CaptureLibrary.hpp"

#include "LibraryStoreFixture.hpp"
#include "Support/VornErrorExpectations.hpp"
#include "VornCore/Text/GraphemeClusters.hpp"
#include "VornLibrary/FullTextQuery.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace vorn {
namespace {

using test::LibraryStoreFixture;

Date at(int seconds) { return Date(std::chrono::seconds(1'772'700'000 + seconds)); }

class CaptureLibrarySearchTest : public LibraryStoreFixture {
protected:
    // Items are created one second apart in the order added, so newest is last added.
    LibraryItem add(std::string text, std::function<void(LibraryImport&)> change = {}) {
        auto import = screenshot();
        import.ocrText = std::move(text);
        import.createdAt = at(m_added++);
        if (change) change(import);
        return wait(library->add(import));
    }
    LibrarySearchPage search(LibraryQuery query) { return wait(library->search(query)); }
    std::vector<std::string> found(LibraryQuery query) { return ids(search(std::move(query))); }
    static std::vector<std::string> ids(const LibrarySearchPage& page) {
        std::vector<std::string> result;
        for (const auto& hit : page.hits) result.push_back(hit.item.id);
        return result;
    }
    // The highlighted characters of a snippet, as text.
    static std::vector<std::string> highlighted(const LibrarySnippet& snippet) {
        const auto characters = graphemeClusters(snippet.text);
        std::vector<std::string> words;
        for (const auto& range : snippet.highlights) {
            std::string word;
            for (auto i = range.lowerBound; i < range.upperBound; ++i)
                word += characters[std::size_t(i)];
            words.push_back(word);
        }
        return words;
    }

private:
    int m_added = 0;
};

TEST_F(CaptureLibrarySearchTest, WithoutTextListsTheNewestFirstWithoutScores) {
    open();
    const auto a = add("alpha");
    const auto b = add("beta");
    const auto c = add("gamma");
    for (const auto sort : {LibrarySort::relevance, LibrarySort::newest, LibrarySort::collection}) {
        SCOPED_TRACE(std::string(rawValue(sort)));
        const auto page = search({.sort = sort});
        EXPECT_EQ(ids(page), (std::vector{c.id, b.id, a.id}));
        EXPECT_EQ(page.totalCount, 3);
        EXPECT_EQ(page.matching, std::nullopt);
        for (const auto& hit : page.hits) {
            EXPECT_EQ(hit.snippet, std::nullopt);
            EXPECT_EQ(hit.score, std::nullopt);
            EXPECT_EQ(hit.noteSnippet, std::nullopt);
            EXPECT_EQ(hit.matchedWords, std::nullopt);
        }
    }
    EXPECT_EQ(found({.sort = LibrarySort::oldest}), (std::vector{a.id, b.id, c.id}));
    EXPECT_EQ(found({.text = "  ", .sort = LibrarySort::oldest}), (std::vector{a.id, b.id, c.id}));
}

TEST_F(CaptureLibrarySearchTest, ClampsThePageWindowAndCountsEveryMatch) {
    open();
    for (int i = 0; i < 5; ++i) add("report " + std::to_string(i));
    struct Case {
        std::int64_t limit;
        std::int64_t offset;
        std::size_t hits;
        std::int64_t total;
    };
    const Case cases[] = {
        {0, 0, 1, 5}, {-5, 0, 1, 5}, {5000, 0, 5, 5}, {10, -3, 5, 5},
        {2, 0, 2, 5}, {2, 4, 1, 5},  {2, 9, 0, 5},    {5, 0, 5, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.limit) + " from " + std::to_string(c.offset));
        for (const auto& text : {std::optional<std::string>(), std::optional<std::string>("rep")}) {
            const auto page = search({.text = text, .limit = c.limit, .offset = c.offset});
            EXPECT_EQ(page.hits.size(), c.hits);
            EXPECT_EQ(page.totalCount, c.total);
        }
    }
    EXPECT_EQ(found({.limit = 5, .offset = -3}), found({.limit = 5}));
}

TEST_F(CaptureLibrarySearchTest, FindsAllWordsPrefixesPhrasesAndCJKRuns) {
    open();
    const auto invoice = add("Quarterly invoice for March, total due 4200");
    const auto memo = add("Internal memo about the quarterly report");
    const auto tokyo = add("会議は東京本社で行います");
    const auto mail = add("Send the e-mail to finance");
    struct Case {
        std::string text;
        std::vector<std::string> expected; // by relevance; equal ranks newest first
    };
    const Case cases[] = {
        {"quarterly invoice", {invoice.id}},
        {"QUARTERLY", {memo.id, invoice.id}},
        {"quart", {memo.id, invoice.id}},
        {"invoices", {invoice.id}},
        {"\"quarterly report\"", {memo.id}},
        {"\"report quarterly\"", {}},
        {"東京", {tokyo.id}},
        {"京本", {tokyo.id}},
        {"京都", {}},
        {"e-mail", {mail.id}},
        {"quarterly -memo", {invoice.id}},
        {"-quarterly", {mail.id, tokyo.id}},
        {"café", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto page = search({.text = c.text});
        EXPECT_EQ(ids(page), c.expected);
        EXPECT_EQ(page.totalCount, std::int64_t(c.expected.size()));
    }
    // Excluded terms alone order as newest, with no score and no form.
    const auto excluded = search({.text = "-quarterly"});
    EXPECT_EQ(excluded.matching, std::nullopt);
    EXPECT_EQ(excluded.hits.front().score, std::nullopt);
    EXPECT_EQ(search({.text = "quart"}).matching, LibraryTextMatching::allWords);
}

TEST_F(CaptureLibrarySearchTest, RanksByBM25AndHighlightsUserPerceivedCharacters) {
    open();
    const auto once = add("a long text about many things with budget mentioned once only here");
    const auto titled = add("budget", [](LibraryImport& i) { i.windowTitle = "Budget 2026"; });
    const auto twice = add("budget budget overview");
    const auto page = search({.text = "budget"});
    ASSERT_EQ(page.hits.size(), 3u);
    // The title weighs four times the text, so the titled item ranks first.
    EXPECT_EQ(ids(page), (std::vector{titled.id, twice.id, once.id}));
    for (std::size_t i = 1; i < page.hits.size(); ++i)
        EXPECT_LE(*page.hits[i - 1].score, *page.hits[i].score);

    const auto accented = add("Re\u0301sume\u0301 👍🏽 quarterly budget review");
    const auto hit = search({.text = "budget", .sort = LibrarySort::newest}).hits.front();
    ASSERT_EQ(hit.item.id, accented.id);
    ASSERT_TRUE(hit.snippet);
    EXPECT_EQ(hit.snippet->text, "Re\u0301sume\u0301 👍🏽 quarterly budget review");
    // Six characters, a space, one emoji, a space, nine letters and a space come first.
    EXPECT_EQ(hit.snippet->highlights, (std::vector<CharacterRange>{{19, 25}}));
    EXPECT_EQ(highlighted(*hit.snippet), std::vector<std::string>{"budget"});
}

TEST_F(CaptureLibrarySearchTest, CutsLongTextIntoAShortSnippet) {
    open();
    std::string text;
    for (int i = 0; i < 60; ++i) text += "filler" + std::to_string(i) + " ";
    text += "needle\nat the end";
    add(text);
    const auto hit = search({.text = "needle"}).hits.at(0);
    ASSERT_TRUE(hit.snippet);
    EXPECT_TRUE(hit.snippet->text.starts_with("…"));
    EXPECT_EQ(hit.snippet->text.find('\n'), std::string::npos);
    EXPECT_EQ(highlighted(*hit.snippet), std::vector<std::string>{"needle"});
}

TEST_F(CaptureLibrarySearchTest, GivesANoteSnippetOnlyWhenTheNoteMatched) {
    open();
    const auto noted = add("budget sheet", [](LibraryImport& i) { i.note = "ask Ada about it"; });
    auto hit = search({.text = "budget"}).hits.at(0);
    EXPECT_EQ(hit.item.id, noted.id);
    EXPECT_EQ(hit.noteSnippet, std::nullopt);
    hit = search({.text = "ada"}).hits.at(0);
    ASSERT_TRUE(hit.noteSnippet);
    EXPECT_EQ(highlighted(*hit.noteSnippet), std::vector<std::string>{"Ada"});
}

// Typed text never reaches FTS5 or SQL as syntax: each row gives the compiler's matches or an
// empty page, and never an error.
TEST_F(CaptureLibrarySearchTest, SearchesHostileTextAsWords) {
    open();
    const auto table = add("drop table item near start");
    const auto other = add("ocr text secret");
    const std::string big(10'000, 'x');
    struct Case {
        std::string text;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"NEAR(drop start)", {}},
        {"near(drop", {}}, // near, then drop: not in that order
        {"^start", {table.id}},
        {"ocr_text:secret", {other.id}},
        {"item_fts:drop", {}},
        {"*", {table.id, other.id}}, // no term: a search without text
        {"-", {table.id, other.id}},
        {"drop -", {table.id}},
        {"\"drop table", {table.id}},
        {"\"\"\"", {table.id, other.id}},
        {"'; DROP TABLE item; --", {table.id}},
        {"drop\" OR \"secret", {}},
        {std::string("drop\0table", 10), {table.id}},
        {"AND OR NOT", {}},
        {"(", {table.id, other.id}},
        {big, {}},
        {big + " " + big, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        for (const auto matching : allLibraryTextMatchings)
            for (const bool redacted : {false, true}) {
                LibraryQuery query{.text = c.text,
                                   .searchesRedactedText = redacted,
                                   .sort = LibrarySort::oldest,
                                   .matching = matching};
                const auto page = search(query);
                if (matching == LibraryTextMatching::allWords) {
                    EXPECT_EQ(ids(page), c.expected);
                }
                EXPECT_NO_THROW(wait(library->matchKeys(query)));
            }
    }
    EXPECT_EQ(fetch<std::int64_t>("SELECT count(*) FROM item"), 2);
}

TEST_F(CaptureLibrarySearchTest, SearchesTheMaskedCopiesWhenAsked) {
    open();
    const auto item = add("card 4111 1111 1111 1111 paid", [](LibraryImport& i) {
        i.appName = "Billing";
        i.note = "refund pending";
    });
    for (const auto& secret : {"4111", "\"4111 1111 1111 1111\""}) {
        SCOPED_TRACE(secret);
        EXPECT_EQ(found({.text = secret}), std::vector{item.id});
        EXPECT_TRUE(found({.text = secret, .searchesRedactedText = true}).empty());
    }
    const auto page = search({.text = "paid", .searchesRedactedText = true});
    ASSERT_EQ(ids(page), std::vector{item.id});
    ASSERT_TRUE(page.hits[0].snippet);
    EXPECT_NE(page.hits[0].snippet->text.find("•"), std::string::npos);
    EXPECT_EQ(page.hits[0].snippet->text.find("4111"), std::string::npos);
    for (const bool redacted : {false, true}) {
        EXPECT_EQ(found({.text = "billing", .searchesRedactedText = redacted}),
                  std::vector{item.id});
        EXPECT_EQ(found({.text = "refund", .searchesRedactedText = redacted}),
                  std::vector{item.id});
    }
}

TEST_F(CaptureLibrarySearchTest, AppliesEveryFilter) {
    open();
    const auto plain = add("one", [](LibraryImport& i) {
        i.tags = {"Work", "Urgent"};
        i.bundleIdentifier = "org.example.Mail";
        i.appName = "Mail";
    });
    const auto agent = add("two", [](LibraryImport& i) {
        i.actor = LibraryActor::makeAgent("agent-1", "Filer");
        i.tags = {"work"};
        i.bundleIdentifier = "org.example.web";
    });
    const auto captured = add("three", [](LibraryImport& i) {
        i.origin = ArtifactOrigin::agentCapture;
        i.kind = LibraryItemKind::gif;
    });
    struct Case {
        std::string name;
        LibraryQuery query;
        std::vector<std::string> expected; // newest first
    };
    const Case cases[] = {
        {"kind", {.kinds = {LibraryItemKind::gif, LibraryItemKind::document}}, {captured.id}},
        {"bundle", {.bundleIdentifier = " \tORG.example.mail "}, {plain.id}},
        {"blank bundle", {.bundleIdentifier = "  "}, {captured.id, agent.id, plain.id}},
        {"app", {.appName = "mail"}, {plain.id}},
        {"since", {.since = agent.createdAt}, {captured.id, agent.id}},
        {"until", {.until = agent.createdAt}, {agent.id, plain.id}},
        {"tags", {.tags = {"WORK", "work"}}, {agent.id, plain.id}},
        {"every tag", {.tags = {"work", "urgent"}}, {plain.id}},
        {"origin", {.origins = {ArtifactOrigin::agentCapture}}, {captured.id}},
        {"by the agent", {.createdBy = LibraryActor::makeAgent("agent-1", "")}, {agent.id}},
        {"by no one", {.createdBy = LibraryActor::makeAgent("agent-9", "")}, {}},
        {"by the user", {.createdBy = LibraryActor::user()}, {captured.id, plain.id}},
        {"from agents", {.fromAgents = true}, {captured.id, agent.id}},
        {"excluded", {.excludedBundleIdentifiers = {"ORG.EXAMPLE.WEB"}}, {captured.id, plain.id}},
        {"empty exclusion", {.excludedBundleIdentifiers = {""}}, {captured.id, agent.id, plain.id}},
        {"favourites", {.favoritesOnly = true}, {}},
        {"articles", {.articlesOnly = true}, {}},
        {"no collection", {.collectionID = "11111111-1111-4111-8111-111111111111"}, {}},
        {"text and tag", {.text = "two", .tags = {"work"}}, {agent.id}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto page = search(c.query);
        EXPECT_EQ(ids(page), c.expected);
        EXPECT_EQ(page.totalCount, std::int64_t(c.expected.size()));
        std::vector<std::string> keys;
        for (const auto& key : wait(library->matchKeys(c.query))) keys.push_back(key.id);
        EXPECT_EQ(keys, c.expected);
    }
}

TEST_F(CaptureLibrarySearchTest, BuildsTheSameStatementForEqualQueries) {
    std::vector<std::string> first;
    std::vector<std::string> second;
    std::vector<platform::SQLValue> firstValues;
    std::vector<platform::SQLValue> secondValues;
    CaptureLibrary::appendFilters({.kinds = {LibraryItemKind::recording, LibraryItemKind::gif},
                                   .excludedBundleIdentifiers = {"b", "A", ""}},
                                  first, firstValues);
    CaptureLibrary::appendFilters({.kinds = {LibraryItemKind::gif, LibraryItemKind::recording},
                                   .excludedBundleIdentifiers = {"a", "B"}},
                                  second, secondValues);
    EXPECT_EQ(first, second);
    EXPECT_EQ(firstValues, secondValues);
    EXPECT_EQ(firstValues,
              (std::vector<platform::SQLValue>{std::string("gif"), std::string("recording"),
                                               std::string("a"), std::string("b")}));
}

TEST_F(CaptureLibrarySearchTest, OrdersByCollectionPosition) {
    open();
    const std::string collection = "22222222-2222-4222-8222-222222222222";
    sql("INSERT INTO collection (id, name, created_at, updated_at, revision, created_by) VALUES "
        "('" +
        collection + "', 'C', 0, 0, 1, 1)");
    const auto a = add("a", [&](LibraryImport& i) { i.collectionIDs = {collection}; });
    const auto b = add("b", [&](LibraryImport& i) { i.collectionIDs = {collection}; });
    add("c");
    sql("UPDATE collection_entry SET position = 1 - position");
    EXPECT_EQ(found({.collectionID = test::lower(collection), .sort = LibrarySort::collection}),
              (std::vector{b.id, a.id}));
}

TEST_F(CaptureLibrarySearchTest, FallsBackOnAnyWordOnlyWhenAllWordsFindNothing) {
    open();
    const auto apple = add("apple pie recipe");
    const auto pear = add("pear tart");
    struct Case {
        std::string text;
        std::int64_t offset;
        std::optional<LibraryTextMatching> matching;
        std::int64_t total;
    };
    const Case cases[] = {
        {"kiwi", 0, LibraryTextMatching::allWords, 0},
        {"apple pear", 0, LibraryTextMatching::anyWord, 2},
        {"apple pie", 5, LibraryTextMatching::allWords, 1},
        {"the of", 0, LibraryTextMatching::anyWord, 0},
        {"-apple", 0, std::nullopt, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto page = search(
            {.text = c.text, .matching = LibraryTextMatching::automatic, .offset = c.offset});
        EXPECT_EQ(page.matching, c.matching);
        EXPECT_EQ(page.totalCount, c.total);
    }
    EXPECT_EQ(
        search({.text = "apple pear", .matching = LibraryTextMatching::automatic}).searchedWords,
        (std::vector<std::string>{"apple", "pear"}));
    (void)apple;
    (void)pear;
}

TEST_F(CaptureLibrarySearchTest, RanksItemsHoldingMoreOfTheWordsFirst) {
    open();
    const auto both = add("apple orchard notes, filler filler filler filler filler filler");
    const auto apple = add("apple apple apple");
    const auto orchard = add("orchard");
    add("nothing here");
    const auto page =
        search({.text = "the apple orchard", .matching = LibraryTextMatching::anyWord});
    EXPECT_EQ(page.matching, LibraryTextMatching::anyWord);
    EXPECT_EQ(page.searchedWords, (std::vector<std::string>{"apple", "orchard"}));
    EXPECT_EQ(page.ignoredWords, std::vector<std::string>{"the"});
    ASSERT_EQ(page.hits.size(), 3u);
    EXPECT_EQ(page.hits[0].item.id, both.id);
    EXPECT_EQ(page.hits[0].matchedWords, (std::vector<std::string>{"apple", "orchard"}));
    for (std::size_t i = 1; i < 3; ++i) EXPECT_EQ(page.hits[i].matchedWords->size(), 1u);

    const auto newest = search({.text = "apple orchard",
                                .sort = LibrarySort::newest,
                                .matching = LibraryTextMatching::anyWord});
    EXPECT_EQ(ids(newest), (std::vector{orchard.id, apple.id, both.id}));
    EXPECT_EQ(newest.hits[0].matchedWords, std::vector<std::string>{"orchard"});

    // Paging through the page of two reports the full count.
    const auto second = search({.text = "apple orchard",
                                .matching = LibraryTextMatching::anyWord,
                                .limit = 2,
                                .offset = 2});
    EXPECT_EQ(second.hits.size(), 1u);
    EXPECT_EQ(second.totalCount, 3);
}

TEST_F(CaptureLibrarySearchTest, AnyWordKeepsPhrasesAndFallsBackWithoutWords) {
    open();
    const auto red = add("a red car and a blue sky");
    add("a blue car");
    const auto phrase =
        search({.text = "\"red car\" blue green", .matching = LibraryTextMatching::anyWord});
    EXPECT_EQ(ids(phrase), std::vector{red.id});
    const auto only = search({.text = "\"red car\"", .matching = LibraryTextMatching::anyWord});
    EXPECT_EQ(ids(only), std::vector{red.id});
    EXPECT_EQ(only.hits[0].matchedWords, std::vector<std::string>{});
    EXPECT_TRUE(only.searchedWords.empty());
    const auto stops = search({.text = "the a", .matching = LibraryTextMatching::anyWord});
    EXPECT_EQ(stops.matching, LibraryTextMatching::anyWord);
    const auto none = search({.text = "-blue", .matching = LibraryTextMatching::anyWord});
    EXPECT_EQ(none.matching, std::nullopt);
    EXPECT_TRUE(none.hits.empty());
}

TEST_F(CaptureLibrarySearchTest, MatchKeysEveryMatchWithoutAPageWindow) {
    open();
    const auto a = add("apple", [](LibraryImport& i) { i.appName = "Notes"; });
    const auto b = add("pear");
    const auto c = add("apple pear");
    auto keys = [&](LibraryQuery query) {
        std::vector<std::string> result;
        for (const auto& key : wait(library->matchKeys(query))) result.push_back(key.id);
        return result;
    };
    EXPECT_EQ(keys({.limit = 1}), (std::vector{c.id, b.id, a.id}));
    EXPECT_EQ(keys({.text = "apple pear"}), std::vector{c.id});
    EXPECT_EQ(keys({.text = "apple pear", .matching = LibraryTextMatching::automatic}),
              (std::vector{c.id, b.id, a.id}));
    EXPECT_EQ(keys({.text = "the of", .matching = LibraryTextMatching::anyWord}).size(), 0u);
    EXPECT_EQ(keys({.text = "-pear"}), std::vector{a.id});
    const auto key =
        wait(library->matchKeys({.text = "apple", .sort = LibrarySort::oldest})).back();
    EXPECT_EQ(key, (LibraryMatchKey{a.id, a.createdAt, "Notes", std::nullopt}));
    // A row whose id is no UUID is left out, not an error.
    sql("UPDATE item SET id = 'not-a-uuid' WHERE id = '" + b.id + "'");
    EXPECT_EQ(keys({}), (std::vector{c.id, a.id}));
}

TEST_F(CaptureLibrarySearchTest, FailsWholeWhenARowIsNoItem) {
    open();
    const auto a = add("apple");
    sql("UPDATE item SET id = 'not-a-uuid' WHERE id = '" + a.id + "'");
    test::expectVornError([&] { search({.text = "apple"}); }, VornError::Code::ioError);
}

} // namespace
} // namespace vorn
