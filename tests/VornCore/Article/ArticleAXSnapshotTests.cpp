#include "VornCore/Article/ArticleAXSnapshot.hpp"

#include "Support/VornErrorExpectations.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/VornError.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vorn {
namespace {

using Engine = ArticleAXSnapshot::Engine;
using Kind = ArticleAXSnapshot::Kind;

TEST(ArticleAXSnapshotTest, ClassifiesApplicationsByTheFirstMatchingFamily) {
    struct Case {
        std::optional<std::string> bundleID;
        std::optional<Engine> engine;
    };
    const Case cases[] = {
        {"COM.GOOGLE.CHROME.CANARY", Engine::chromium},
        {"com.google.chromeXYZ", Engine::chromium},
        {"com.vivaldi.snapshot", Engine::chromium},
        {"company.thebrowser.something", Engine::chromium},
        {"Com.Apple.Safari", Engine::webkit},
        {"com.apple.mail", Engine::webkit}, // no browser, but its messages are web pages
        {"com.apple.TextEdit", Engine::appKit},
        {"org.mozilla.thunderbird", Engine::gecko},
        {"app.zen-browser.zen", Engine::gecko},
        {"com.electron.myapp", Engine::electron},
        {"md.obsidian", Engine::electron},
        {"com.openai.atlas", Engine::chromium},
        {"org.example.editor", std::nullopt},
        {"", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bundleID.value_or("(none)"));
        EXPECT_EQ(ArticleAXSnapshot::engineFor(c.bundleID), c.engine);
    }
    EXPECT_EQ(ArticleAXSnapshot::webKitBundleIDs().size(), 7u);
    EXPECT_EQ(ArticleAXSnapshot::geckoBundleIDs().size(), 5u);
    EXPECT_EQ(ArticleAXSnapshot::chromiumBundleIDs().size(), 13u);
    EXPECT_EQ(ArticleAXSnapshot::electronBundleIDs().size(), 11u);
    EXPECT_EQ(ArticleAXSnapshot::textAppBundleIDs().size(), 9u);
}

TEST(ArticleAXSnapshotTest, TakesTheHostOfItsAddress) {
    struct Case {
        std::optional<std::string> url;
        std::optional<std::string> host;
    };
    const Case cases[] = {
        {"https://news.example.com/2024/story?id=3#top", "news.example.com"},
        {"http://user:pw@example.org:8080/", "example.org"},
        {"https://[2001:db8::1]/x", "2001:db8::1"},
        {"not an address at all", std::nullopt},
        {"mailto:someone@example.com", std::nullopt},
        {"file:///tmp/page.html", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.value_or("(none)"));
        ArticleAXSnapshot snapshot{.kind = Kind::webArea,
                                   .engine = Engine::webkit,
                                   .url = c.url,
                                   .root = {.role = "AXWebArea"}};
        EXPECT_EQ(snapshot.host(), c.host);
    }
}

TEST(ArticleAXSnapshotTest, RoundTripsThroughJSONKeepingAnEmptyParagraphList) {
    ArticleAXSnapshot snapshot{
        .kind = Kind::webArea,
        .engine = Engine::appKit,
        .bundleID = "org.example.reader",
        .windowTitle = "Story",
        .url = "https://example.com/story",
        .root = {.role = "AXWebArea", .children = {{.role = "AXStaticText", .value = "Hi"}}},
        .documentText = "Hi",
        .paragraphs = std::vector<ArticleAXParagraph>{},
        .truncated = true,
        .milliseconds = 12.5};
    const nlohmann::ordered_json json = snapshot.toJSON();
    EXPECT_EQ(json["kind"], "web_area");
    EXPECT_EQ(json["engine"], "appkit");
    EXPECT_EQ(json["paragraphs"], nlohmann::ordered_json::array());
    EXPECT_EQ(ArticleAXSnapshot::fromJSON(JSONReader(json)), snapshot);

    snapshot.paragraphs.reset();
    snapshot.kind = Kind::textArea;
    const nlohmann::ordered_json lean = snapshot.toJSON();
    EXPECT_FALSE(lean.contains("paragraphs"));
    EXPECT_EQ(lean["kind"], "text_area");
    const ArticleAXSnapshot back = ArticleAXSnapshot::fromJSON(JSONReader(lean));
    EXPECT_FALSE(back.paragraphs.has_value());
    EXPECT_EQ(back, snapshot);
}

TEST(ArticleAXSnapshotTest, RejectsMissingOrUnknownRequiredValues) {
    const auto valid = nlohmann::ordered_json::parse(
        R"({"kind": "text_area", "engine": "appkit", "root": {"r": "AXTextArea", "v": "x"}, "truncated": false})");
    EXPECT_NO_THROW(ArticleAXSnapshot::fromJSON(JSONReader(valid)));
    struct Case {
        const char* name;
        const char* key;
        nlohmann::ordered_json value; // null removes the key
    };
    const Case cases[] = {
        {"engine spelled as the case", "engine", "appKit"},
        {"unknown engine", "engine", "blink"},
        {"unknown kind", "kind", "webArea"},
        {"no truncated flag", "truncated", nullptr},
        {"truncated as a number", "truncated", 0},
        {"no root", "root", nullptr},
        {"root without role", "root", nlohmann::ordered_json::object()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nlohmann::ordered_json json = valid;
        if (c.value.is_null())
            json.erase(c.key);
        else
            json[c.key] = c.value;
        test::expectVornError([&] { ArticleAXSnapshot::fromJSON(JSONReader(json)); },
                              VornError::Code::invalidArgument,
                              ::testing::HasSubstr(std::string("$.") + c.key));
    }
}

} // namespace
} // namespace vorn
