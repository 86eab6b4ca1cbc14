#include "VornLibrary/CaptureLibrary.hpp"

#include "LibraryStoreFixture.hpp"
#include "Support/VornErrorExpectations.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using test::expectVornError;
using test::LibraryStoreFixture;

const Date saved{std::chrono::seconds(1'772'700'000)};

class CaptureLibraryHighlightsTest : public LibraryStoreFixture {
protected:
    static LibraryHighlight highlightOf(std::string text, std::string source = "page-1",
                                        Date at = saved) {
        return {.id = SecureRandom::uuid(),
                .createdAt = at,
                .text = std::move(text),
                .sourceKey = std::move(source),
                .title = "A page",
                .via = "copy",
                .origin = "person"};
    }
    LibraryHighlight add(LibraryHighlight highlight) {
        return wait(library->addHighlight(std::move(highlight)));
    }
    std::vector<std::string> texts(const LibraryHighlightPage& page) {
        std::vector<std::string> found;
        for (const auto& h : page.highlights) found.push_back(h.text);
        return found;
    }
    std::int64_t ftsCount(const std::string& table, const std::string& match) {
        return *fetch<std::int64_t>("SELECT count(*) FROM " + table + " WHERE " + table +
                                    " MATCH '" + match + "'");
    }
};

TEST_F(CaptureLibraryHighlightsTest, StoresTheTextCutAndTheNoteNormalised) {
    open();
    std::string longText(LibraryHighlight::maxTextLength + 1, 'a');
    const auto cut = add(highlightOf(longText));
    EXPECT_EQ(cut.text.size(), LibraryHighlight::maxTextLength);
    EXPECT_EQ(wait(library->highlight(cut.id))->text, cut.text);

    auto noted = highlightOf("  spaced words  ");
    noted.note = "  one\r\ntwo\rthree\x01  ";
    const auto stored = add(noted);
    EXPECT_EQ(stored.text, "  spaced words  ");
    EXPECT_EQ(stored.note, "one\ntwo\nthree");
    EXPECT_EQ(wait(library->highlight(stored.id)), stored);

    struct Case {
        std::optional<std::string> note;
        std::optional<std::string> stored;
    };
    const Case notes[] = {{" \r\n\x02\t", std::nullopt},
                          {std::string(2000, 'n'), std::string(2000, 'n')}};
    for (const auto& c : notes) {
        auto h = highlightOf("text");
        h.note = c.note;
        EXPECT_EQ(add(h).note, c.stored);
    }
}

TEST_F(CaptureLibraryHighlightsTest, RefusesBadInputWritingNothing) {
    auto& opened = open();
    const auto first = add(highlightOf("first"));
    auto longNote = highlightOf("x");
    longNote.note = std::string(2001, 'n');
    auto taken = highlightOf("other");
    taken.id = first.id;
    auto noArticle = taken;
    noArticle.articleItemID = "AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE";
    auto badID = highlightOf("x");
    badID.id = "1'; DROP TABLE highlight; --";
    struct Case {
        LibraryHighlight highlight;
        VornError::Code code;
        std::string message;
    };
    const Case cases[] = {
        {highlightOf(" \t\r\n "), VornError::Code::invalidArgument, "A highlight needs text"},
        {highlightOf(""), VornError::Code::invalidArgument, "A highlight needs text"},
        {longNote, VornError::Code::invalidArgument, "A highlight note is at most 2000 characters"},
        {taken, VornError::Code::invalidArgument, "A highlight with id " + first.id + " exists"},
        {noArticle, VornError::Code::notFound,
         "No Library item with id AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE"},
        {badID, VornError::Code::invalidArgument,
         "A highlight id must be a UUID (got 1'; DROP TABLE highlight; --)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        expectVornError([&] { add(c.highlight); }, c.code, c.message);
    }
    EXPECT_EQ(wait(opened.highlightCount()), 1);
    EXPECT_EQ(wait(opened.highlight(first.id)), first);
    expectVornError([&] { wait(opened.setHighlightNote("n", noArticle.articleItemID.value())); },
                    VornError::Code::notFound,
                    "No highlight with id AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE");
}

TEST_F(CaptureLibraryHighlightsTest, BothFullTextTablesFollowEveryChange) {
    auto& opened = open();
    auto h = highlightOf("write to ada@example.com today");
    h.note = "zebra";
    const auto stored = add(h);
    EXPECT_EQ(ftsCount("highlight_fts", "ada"), 1);
    EXPECT_EQ(ftsCount("highlight_fts_redacted", "ada"), 0);
    EXPECT_EQ(ftsCount("highlight_fts_redacted", "today"), 1);
    EXPECT_EQ(ftsCount("highlight_fts_redacted", "zebra"), 1);
    EXPECT_EQ(fetch<std::string>("SELECT redacted_text FROM highlight")->find("ada"),
              std::string::npos);
    wait(opened.setHighlightNote("giraffe", stored.id));
    for (const auto* table : {"highlight_fts", "highlight_fts_redacted"}) {
        EXPECT_EQ(ftsCount(table, "zebra"), 0) << table;
        EXPECT_EQ(ftsCount(table, "giraffe"), 1) << table;
    }
    EXPECT_TRUE(wait(opened.deleteHighlight(stored.id)));
    EXPECT_FALSE(wait(opened.deleteHighlight(stored.id)));
    for (const auto* table : {"highlight_fts", "highlight_fts_redacted"})
        EXPECT_EQ(ftsCount(table, "giraffe OR today OR write"), 0) << table;
}

TEST_F(CaptureLibraryHighlightsTest, TheMaskedSearchNeverFindsOrReturnsTheSecret) {
    auto& opened = open();
    add(highlightOf("mail ada@example.com now"));
    auto inNote = highlightOf("plain words");
    inNote.note = "ada@example.com";
    add(inNote);
    const auto plain =
        wait(opened.highlights({.text = "ada@example.com", .searchesRedactedText = false}));
    EXPECT_EQ(plain.total, 2);
    const auto masked =
        wait(opened.highlights({.text = "ada@example.com", .searchesRedactedText = true}));
    EXPECT_EQ(texts(masked), (std::vector<std::string>{"plain words"}));
    EXPECT_EQ(masked.highlights[0].note, "ada@example.com");
    const auto now = wait(opened.highlights({.text = "now", .searchesRedactedText = true}));
    ASSERT_EQ(now.highlights.size(), 1u);
    EXPECT_EQ(now.highlights[0].text.find("ada"), std::string::npos);
}

TEST_F(CaptureLibraryHighlightsTest, PagesNewestFirstWithClampedLimits) {
    auto& opened = open();
    for (int i = 0; i < 4; ++i) add(highlightOf("h" + std::to_string(i), i < 3 ? "a" : "b", saved));
    EXPECT_EQ(texts(wait(opened.highlights({.limit = 10}))),
              (std::vector<std::string>{"h3", "h2", "h1", "h0"}));
    std::vector<std::string> oldestFirst;
    for (const auto& h : wait(opened.highlightsOfSource("a"))) oldestFirst.push_back(h.text);
    EXPECT_EQ(oldestFirst, (std::vector<std::string>{"h0", "h1", "h2"}));
    struct Case {
        std::int64_t limit, offset;
        std::vector<std::string> page;
    };
    const Case cases[] = {{0, 0, {"h3"}}, {-3, -1, {"h3"}}, {10'000, 2, {"h1", "h0"}}, {2, 9, {}}};
    for (const auto& c : cases) {
        const auto page = wait(opened.highlights({.limit = c.limit, .offset = c.offset}));
        EXPECT_EQ(texts(page), c.page) << c.limit << " " << c.offset;
        EXPECT_EQ(page.total, 4);
    }
    EXPECT_EQ(wait(opened.highlights({.sourceKey = "b"})).total, 1);
    EXPECT_EQ(wait(opened.highlights({.text = "-h1"})).total, 4);
    const auto inverted = wait(opened.highlights(
        {.since = saved + std::chrono::seconds(1), .until = saved - std::chrono::seconds(1)}));
    EXPECT_EQ(inverted.total, 0);
    EXPECT_TRUE(inverted.highlights.empty());
}

TEST_F(CaptureLibraryHighlightsTest, ArticlesLinkAnnounceAndLetGo) {
    auto& opened = open();
    const auto article = wait(opened.add(screenshot())).id;
    auto changes = opened.changes();
    auto attached = highlightOf("attached", "src");
    attached.articleItemID = test::lower(article);
    attached.blockID = 3;
    attached.start = 1;
    attached.end = 4;
    const auto stored = add(attached);
    EXPECT_EQ(stored.articleItemID, article);
    EXPECT_EQ(*wait(changes.next()), LibraryChange::updated({article}));
    const auto loose = add(highlightOf("loose", "src"));
    wait(opened.linkHighlights("src", article));
    EXPECT_EQ(*wait(changes.next()), LibraryChange::updated({article}));
    EXPECT_EQ(wait(opened.highlightsOfArticle(article)).size(), 2u);
    wait(opened.linkHighlights("src", "AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE"));
    EXPECT_EQ(*wait(changes.next()),
              LibraryChange::updated({"AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE"}));
    EXPECT_TRUE(wait(opened.deleteHighlight(loose.id)));
    EXPECT_EQ(*wait(changes.next()), LibraryChange::updated({article}));

    wait(opened.deleteItems({article}));
    const auto orphan = *wait(opened.highlight(stored.id));
    EXPECT_EQ(orphan.articleItemID, std::nullopt);
    EXPECT_EQ(orphan.blockID, 3);
    EXPECT_EQ(orphan.end, 4);
}

TEST_F(CaptureLibraryHighlightsTest, KeepsWritesAnchorsAndNotesFiles) {
    auto& opened = open();
    const auto stored = add(highlightOf("text"));
    const LibraryHighlight::FileWrite write{"/notes/a.md", 10, 20, 1.5};
    wait(opened.setHighlightWrite(write, stored.id));
    EXPECT_EQ(wait(opened.highlight(stored.id))->written, write);
    sql("UPDATE highlight SET written_mtime = NULL");
    EXPECT_EQ(wait(opened.highlight(stored.id))->written, std::nullopt);
    wait(opened.setHighlightWrite(write, stored.id));
    wait(opened.setHighlightWrite(std::nullopt, stored.id));
    EXPECT_EQ(*fetch<std::int64_t>("SELECT count(*) FROM highlight WHERE written_path IS NULL "
                                   "AND written_offset IS NULL AND written_length IS NULL"),
              1);
    wait(opened.setHighlightAnchor(stored.id, 2, std::nullopt, 9));
    const auto anchored = *wait(opened.highlight(stored.id));
    EXPECT_EQ(anchored.blockID, 2);
    EXPECT_EQ(anchored.start, std::nullopt);
    EXPECT_EQ(anchored.end, 9);

    EXPECT_EQ(wait(opened.highlightNote("src")), std::nullopt);
    wait(opened.setHighlightNote(LibraryHighlightNote{"src", "/a.md", std::nullopt, saved}));
    wait(opened.setHighlightNote(LibraryHighlightNote{
        "src", "/b.md", std::vector<std::uint8_t>{1, 2}, saved + std::chrono::hours(1)}));
    EXPECT_EQ(wait(opened.highlightNote("src")),
              (LibraryHighlightNote{"src", "/b.md", std::vector<std::uint8_t>{1, 2}, saved}));
}

TEST_F(CaptureLibraryHighlightsTest, AMalformedStoredIdFailsTheRead) {
    auto& opened = open();
    add(highlightOf("text"));
    sql("UPDATE highlight SET id = 'broken'");
    expectVornError([&] { wait(opened.highlightsOfSource("page-1")); }, VornError::Code::ioError,
                    "A highlight could not be read");
}

} // namespace
} // namespace vorn
