#include "VornCore/Article/ArticleMarkdown.hpp"

#include "VornCore/Article/ArticleDraft.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace vorn {
namespace {

using Kind = ArticleBlockKind;
using State = ArticleBlockState;

struct Spec {
    Kind kind;
    std::string text;
    std::optional<std::int64_t> level{};
    State state = State::keep;
};

ArticleDraft draftOf(const std::vector<Spec>& specs) {
    ArticleDraft draft{.source = ArticleSource::generic(), .rulesVersion = 2};
    for (const auto& s : specs)
        draft.blocks.push_back(ArticleBlock::make(static_cast<std::int64_t>(draft.blocks.size()),
                                                  s.kind, s.state, std::nullopt, 1, {}, s.text,
                                                  s.level));
    return draft;
}

TEST(ArticleMarkdownTest, EscapesInlineCharactersAndBlockStarts) {
    const std::pair<std::string, std::string> inlineCases[] = {
        {"a_b*c", "a\\_b\\*c"},
        {"[x](y) <b> `c` \\", "\\[x\\](y) \\<b\\> \\`c\\` \\\\"},
        {"# ! | ~ 1. done", "# ! | ~ 1. done"},
        {"", ""},
    };
    for (const auto& [text, escaped] : inlineCases)
        EXPECT_EQ(ArticleMarkdown::escapeInline(text), escaped) << text;

    const std::pair<std::string, std::string> blockCases[] = {
        {"# Title", "\\# Title"},
        {"> quoted", "\\> quoted"},
        {"+ plus", "\\+ plus"},
        {"- dash", "\\- dash"},
        {"= rule", "\\= rule"},
        {"| cell", "\\| cell"},
        {"12. Intro", "12\\. Intro"},
        {"3) three", "3\\) three"},
        {"\u0663. Arabic-Indic", "\u0663\\. Arabic-Indic"},
        {"2020 was long", "2020 was long"},
        {"42", "42"},
        {"", ""},
        {"* star", "* star"},
    };
    for (const auto& [text, escaped] : blockCases)
        EXPECT_EQ(ArticleMarkdown::escapeBlockStart(text), escaped) << text;
}

TEST(ArticleMarkdownTest, WritesEachKindOfBlock) {
    struct Case {
        Spec block;
        std::string markdown;
    };
    const Case cases[] = {
        {{Kind::title, "  Hello\n  World "}, "# Hello World\n"},
        {{Kind::byline, "By Ada\n\n  May 3 "}, "By Ada \u00B7 May 3\n"},
        {{Kind::byline, "- Ada"}, "\\- Ada\n"},
        {{Kind::heading, "Part", 1}, "## Part\n"},
        {{Kind::heading, "Part", 2}, "## Part\n"},
        {{Kind::heading, "Part"}, "## Part\n"},
        {{Kind::heading, "Part", 4}, "#### Part\n"},
        {{Kind::heading, "Part", 9}, "###### Part\n"},
        {{Kind::caption, "A *cat*"}, "*A \\*cat\\**\n"},
        {{Kind::quote, "one\n two_"}, "> one\n>  two\\_\n"},
        {{Kind::code, "let a = b * c;\n"}, "```\nlet a = b * c;\n```\n"},
        {{Kind::code, "```swift\n```"}, "~~~\n```swift\n```\n~~~\n"},
        {{Kind::list, "\u2022 Milk\n2) Eggs\n3. Ham\n2020 was long\n  \u2013  Tea_cup"},
         "- Milk\n2. Eggs\n3. Ham\n- 2020 was long\n- Tea\\_cup\n"},
        {{Kind::paragraph, "1. First"}, "1\\. First\n"},
        {{Kind::paragraph, "- dash _and_ *star*"}, "\\- dash \\_and\\_ \\*star\\*\n"},
        {{Kind::paragraph, " \n \n "}, ""},
        {{Kind::meta, "May 3, 2024"}, "May 3, 2024\n"},
        {{Kind::promo, "Subscribe"}, "Subscribe\n"},
        {{Kind::quote, ""}, "\n"},
        {{Kind::paragraph, "dropped", std::nullopt, State::leaveOut}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.block.text);
        EXPECT_EQ(ArticleMarkdown::markdown(draftOf({c.block})), c.markdown);
    }
}

TEST(ArticleMarkdownTest, JoinsPartsAndWritesPlainText) {
    const auto draft = draftOf({{Kind::title, "Hello"}, {Kind::paragraph, "World"}});
    EXPECT_EQ(ArticleMarkdown::markdown(draft), "# Hello\n\nWorld\n");
    EXPECT_EQ(ArticleMarkdown::plainText(draft), "Hello\n\nWorld");
    EXPECT_EQ(ArticleMarkdown::markdown(draftOf({})), "");
    EXPECT_EQ(ArticleMarkdown::plainText(draftOf({})), "");

    const auto mixed = draftOf({{Kind::paragraph, " a_b\n c "},
                                {Kind::image, "picture"},
                                {Kind::list, "\u2022 x\n\u2022 y"},
                                {Kind::paragraph, "   "},
                                {Kind::code, "  if a:\n    b\n"},
                                {Kind::caption, "left out", std::nullopt, State::leaveOut}});
    EXPECT_EQ(ArticleMarkdown::plainText(mixed), "a_b c\n\n\u2022 x\n\u2022 y\n\nif a:\n    b");
}

TEST(ArticleMarkdownTest, UsesReadyMadeMarkdownExceptForTitlesHeadingsAndPictures) {
    auto draft = draftOf({{Kind::title, "Real title"}, {Kind::paragraph, "plain"}});
    draft.blocks[0].markdown = "# ignored";
    draft.blocks[1].markdown = "with **bold**";
    EXPECT_EQ(ArticleMarkdown::markdown(draft), "# Real title\n\nwith **bold**\n");
    draft.blocks[1].markdown = "";
    EXPECT_EQ(ArticleMarkdown::markdown(draft), "# Real title\n\nplain\n");
}

TEST(ArticleMarkdownTest, NumbersLocalPicturesAndTakesCaptionsAsAltText) {
    auto draft = draftOf({{Kind::image, ""},
                          {Kind::caption, "A [big] \\ cat"},
                          {Kind::image, ""},
                          {Kind::image, ""},
                          {Kind::paragraph, "End"}});
    draft.blocks[2].sourceURL = "https://example.com/a.png";
    draft.blocks[2].markdown = "![remote](https://example.com/a.png)";
    std::vector<std::int64_t> asked;
    const auto named = ArticleMarkdown::markdown(draft, [&](std::int64_t n) {
        asked.push_back(n);
        return ArticleMarkdown::defaultImageName(n);
    });
    EXPECT_EQ(asked, (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(named, "![A \\[big\\] \\\\ cat](image-1.png)\n\n*A \\[big\\] \\\\ cat*\n\n"
                     "![remote](https://example.com/a.png)\n\n![Image 2](image-2.png)\n\nEnd\n");
    EXPECT_EQ(ArticleMarkdown::markdown(draft),
              "*A \\[big\\] \\\\ cat*\n\n![remote](https://example.com/a.png)\n\nEnd\n");
    EXPECT_EQ(ArticleMarkdown::defaultImageName(3), "image-3.png");
}

TEST(ArticleMarkdownTest, RemovesParagraphsThatOnlyLinkLocalPictures) {
    const std::pair<std::string, std::string> cases[] = {
        {"\n\nNo pictures here\n", "\n\nNo pictures here\n"},
        {"# T\n\n![Image 7](image-7.png)\n\nBody\n", "# T\n\nBody\n"},
        {"# T\n\n![a](image-7.png) and more\n", "# T\n\n![a](image-7.png) and more\n"},
        {"![a \\] b](image-1.png)\n\n![x](image-22.png)\n", ""},
        {"![a] b](image-1.png)\n\nText\n", "![a] b](image-1.png)\n\nText\n"},
        {"![remote](https://example.com/image-1.png)\n",
         "![remote](https://example.com/image-1.png)\n"},
    };
    for (const auto& [markdown, expected] : cases) {
        SCOPED_TRACE(markdown);
        EXPECT_EQ(ArticleMarkdown::removingLocalImageReferences(markdown), expected);
    }
}

std::string run(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    pclose(pipe);
    return out;
}

// Our Markdown must mean to a CommonMark reader what the blocks mean: a heading stays a
// heading, escaped text stays text.
TEST(ArticleMarkdownTest, ReadsAsTheSameBlocksInCommonMark) {
    if (std::system("command -v cmark >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "cmark (the CommonMark reference renderer) is not installed";
    const auto draft = draftOf({
        {Kind::title, "A *title* with <tags>"},
        {Kind::byline, "By Ada\nMay 3"},
        {Kind::paragraph, "1. Not a list, _not_ emphasis, [not](a link)"},
        {Kind::heading, "# Section", 3},
        {Kind::list, "\u2022 Milk\n\u2022 Eggs"},
        {Kind::list, "1) One\n2) Two"},
        {Kind::code, "if a < b:\n    print(\"*\")"},
        {Kind::quote, "To be\nor not"},
        {Kind::paragraph, "- not a list either"},
    });
    const auto file = std::filesystem::temp_directory_path() /
                      ("article-markdown-" + std::to_string(::getpid()) + ".md");
    std::ofstream(file) << ArticleMarkdown::markdown(draft);
    const std::string html = run("cmark " + file.string());
    std::filesystem::remove(file);
    const std::string expected =
        "<h1>A *title* with &lt;tags&gt;</h1>\n"
        "<p>By Ada \u00B7 May 3</p>\n"
        "<p>1. Not a list, _not_ emphasis, [not](a link)</p>\n"
        "<h3># Section</h3>\n"
        "<ul>\n<li>Milk</li>\n<li>Eggs</li>\n</ul>\n"
        "<ol>\n<li>One</li>\n<li>Two</li>\n</ol>\n"
        "<pre><code>if a &lt; b:\n    print(&quot;*&quot;)\n</code></pre>\n"
        "<blockquote>\n<p>To be\nor not</p>\n</blockquote>\n"
        "<p>- not a list either</p>\n";
    EXPECT_EQ(html, expected);
}

} // namespace
} // namespace vorn
