#include "VornAX/ArticleAXReadProcedure.hpp"

#include "FakeArticleSource.hpp"
#include "Support/VornErrorExpectations.hpp"

#include <asio/co_spawn.hpp>
#include <asio/io_context.hpp>
#include <asio/use_future.hpp>
#include <gtest/gtest.h>

namespace vorn {
namespace {

using fakes::FakeArticleSource;
using Engine = ArticleAXSnapshot::Engine;
using Kind = ArticleAXSnapshot::Kind;

const ArticleAXReadOptions options{.messagingTimeout = 0.5,
                                   .maxNodes = 1000,
                                   .timeBudget = 10,
                                   .fillWait = 5,
                                   .maxParagraphs = 100};

WindowInfo windowOf(std::optional<std::string> bundleID) {
    WindowInfo window;
    window.id = 7;
    window.title = "Story";
    window.bundleIdentifier = std::move(bundleID);
    window.processID = 42;
    window.frame = {0, 0, 1000, 800};
    return window;
}

// One read run to its end on a private executor; its error, if any, rethrown here.
ArticleAXReadOutcome read(const FakeArticleSource& source, WindowInfo window,
                          std::optional<ScreenRect> area, ArticleAXReadOptions readOptions,
                          ArticleParagraphsWanted needsParagraphs) {
    asio::io_context context;
    auto outcome = asio::co_spawn(
        context,
        readArticle(source, std::move(window), area, readOptions, std::move(needsParagraphs)),
        asio::use_future);
    context.run();
    return outcome.get();
}

// A window holding one page with a paragraph of text.
struct PageWindow {
    FakeArticleSource source;
    int page = 0;

    explicit PageWindow(std::string role = "AXWebArea", ScreenRect frame = {0, 0, 1000, 800}) {
        const int text = source.add("AXStaticText");
        source[text].value = std::string("Once upon a time");
        page = source.add(std::move(role), {text}, frame);
        source[page].attributes.url = "https://example.com/story";
        source[page].value = std::string("whole text");
        source.windowID = source.add("AXWindow", {source.add("AXGroup", {page})});
        source.pageParagraphs = {"Once upon a time"};
    }
};

TEST(ArticleAXReadProcedureTest, ReadsAWebPageWithItsParagraphsWhenAskedFor) {
    PageWindow window;
    int asked = 0;
    const auto outcome = read(window.source, windowOf("com.apple.Safari"), std::nullopt, options,
                              [&](const ArticleAXSnapshot& snapshot) {
                                  ++asked;
                                  EXPECT_FALSE(snapshot.paragraphs.has_value());
                                  return true;
                              });
    ASSERT_TRUE(outcome.snapshot);
    const ArticleAXSnapshot& snapshot = *outcome.snapshot;
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(snapshot.kind, Kind::webArea);
    EXPECT_EQ(snapshot.engine, Engine::webkit);
    EXPECT_EQ(snapshot.bundleID, "com.apple.Safari");
    EXPECT_EQ(snapshot.windowTitle, "Story");
    EXPECT_EQ(snapshot.url, "https://example.com/story");
    EXPECT_EQ(snapshot.root.nodeCount(), 2);
    ASSERT_TRUE(snapshot.paragraphs);
    ASSERT_EQ(snapshot.paragraphs->size(), 1u);
    EXPECT_EQ(snapshot.paragraphs->front().text, "Once upon a time");
    EXPECT_FALSE(snapshot.truncated);
    EXPECT_TRUE(snapshot.milliseconds.has_value());
    EXPECT_EQ(outcome.nodes, 2);
}

TEST(ArticleAXReadProcedureTest, LeavesParagraphsOutWhenNotWantedOrTheTreeWasCut) {
    PageWindow window;
    auto outcome = read(window.source, windowOf(std::nullopt), std::nullopt, options,
                        [](const ArticleAXSnapshot&) { return false; });
    ASSERT_TRUE(outcome.snapshot);
    EXPECT_FALSE(outcome.snapshot->paragraphs.has_value());

    ArticleAXReadOptions tight = options;
    tight.maxNodes = 1;
    bool asked = false;
    outcome = read(window.source, windowOf(std::nullopt), std::nullopt, tight,
                   [&](const ArticleAXSnapshot&) {
                       asked = true;
                       return true;
                   });
    ASSERT_TRUE(outcome.snapshot);
    EXPECT_TRUE(outcome.snapshot->truncated);
    EXPECT_FALSE(asked);
    EXPECT_FALSE(outcome.snapshot->paragraphs.has_value());
}

TEST(ArticleAXReadProcedureTest, ResolvesTheEngineOfUnlistedApplicationsByTheirContent) {
    PageWindow chrome;
    chrome.source[chrome.page].chromium = true;
    auto outcome =
        read(chrome.source, windowOf("org.example.shell"), std::nullopt, options, nullptr);
    ASSERT_TRUE(outcome.snapshot);
    EXPECT_EQ(outcome.snapshot->engine, Engine::chromium);
    EXPECT_EQ(chrome.source.pauses, 0); // no fill wait for an engine found only on the page

    PageWindow editor("AXTextArea");
    outcome = read(editor.source, windowOf("org.example.editor"), std::nullopt, options, nullptr);
    ASSERT_TRUE(outcome.snapshot);
    EXPECT_EQ(outcome.snapshot->kind, Kind::textArea);
    EXPECT_EQ(outcome.snapshot->engine, Engine::appKit);
    EXPECT_EQ(outcome.snapshot->root.value, "whole text");
    EXPECT_TRUE(outcome.snapshot->root.children.empty());
    EXPECT_FALSE(outcome.snapshot->url.has_value());
}

TEST(ArticleAXReadProcedureTest, WaitsForABrowserPageToFill) {
    PageWindow window;
    window.source[window.page].childrenAppearAfterPauses = 3;
    auto outcome =
        read(window.source, windowOf("com.google.Chrome"), std::nullopt, options, nullptr);
    ASSERT_TRUE(outcome.snapshot);
    EXPECT_EQ(window.source.pauses, 3);
    EXPECT_EQ(outcome.snapshot->root.children.size(), 1u);

    PageWindow unwaited;
    unwaited.source[unwaited.page].childrenAppearAfterPauses = 3;
    ArticleAXReadOptions noWait = options;
    noWait.fillWait = 0;
    outcome = read(unwaited.source, windowOf("com.google.Chrome"), std::nullopt, noWait, nullptr);
    EXPECT_EQ(unwaited.source.pauses, 0);
    ASSERT_TRUE(outcome.snapshot); // the last search's page stands, even without children
    EXPECT_TRUE(outcome.snapshot->root.children.empty());
}

TEST(ArticleAXReadProcedureTest, AnswersNothingForAPartOfAScrollingText) {
    const ScreenRect small{0, 0, 100, 100};
    struct Case {
        const char* name;
        std::optional<std::string> bundleID;
        std::string role;
        bool read;
    };
    const Case cases[] = {
        {"web runtime", "com.electron.notes", "AXWebArea", false},
        {"text application", "com.apple.TextEdit", "AXTextArea", false},
        {"unlisted text area", std::nullopt, "AXTextArea", false},
        {"browser", "com.google.chrome", "AXWebArea", true},
        {"webkit", "com.apple.safari", "AXWebArea", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageWindow window(c.role);
        const auto outcome = read(window.source, windowOf(c.bundleID), small, options, nullptr);
        EXPECT_EQ(outcome.snapshot.has_value(), c.read);
    }
    PageWindow whole("AXTextArea");
    EXPECT_TRUE(
        read(whole.source, windowOf(std::nullopt), ScreenRect{0, 0, 1000, 500}, options, nullptr)
            .snapshot);
}

TEST(ArticleAXReadProcedureTest, FailsOnlyForTrustAndTheWindowLookup) {
    PageWindow untrusted;
    untrusted.source.trusted = false;
    untrusted.source.lookupFailure =
        VornError(VornError::Code::internalError, "must not be reached");
    test::expectVornError(
        [&] { read(untrusted.source, windowOf(std::nullopt), std::nullopt, options, nullptr); },
        VornError::Code::permissionDenied);

    PageWindow lost;
    lost.source.lookupFailure = VornError(VornError::Code::windowNotFound, "gone");
    test::expectVornError(
        [&] { read(lost.source, windowOf(std::nullopt), std::nullopt, options, nullptr); },
        VornError::Code::windowNotFound);

    FakeArticleSource empty;
    empty.windowID = empty.add("AXWindow", {empty.add("AXButton", {}, ScreenRect{0, 0, 100, 30})});
    EXPECT_FALSE(read(empty, windowOf(std::nullopt), std::nullopt, options, nullptr).snapshot);
}

} // namespace
} // namespace vorn
