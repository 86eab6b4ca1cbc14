// Reading real rendered pages: headless Chromium screenshots our own article pages at 1280
// pixels, our recogniser reads them, and the draft is checked against the lists of kept and
// left-out blocks stored beside each page; frames of a scrolled page become one draft. Local files
// only, no network; skipped when Chromium is missing.

#include "VornVision/Article/ArticleSegmenter.hpp"
#include "VornVision/Article/ArticleSinglePage.hpp"

#include "Platform/Concurrency/BlockingWait.hpp"
#include "Platform/Concurrency/WorkPool.hpp"
#include "Support/ImageCompare.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornVision/Text/TallImageTiling.hpp"
#include "VornVision/Text/TextRecognizer.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>

namespace vorn {
namespace {

namespace fs = std::filesystem;

bool hasChromium() { return std::system("command -v chromium >/dev/null 2>&1") == 0; }

std::string run(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    ::pclose(pipe);
    return out;
}

// What a page's reading must give, stored beside the page: the kept blocks by kind and first
// words, the left-out blocks by kind and reason, the stop and the kept word count.
struct Expected {
    std::vector<std::string> kept;
    std::vector<std::string> leftOut;
    std::string end;
    std::string title;
    std::string byline;
    std::int64_t words = 0;

    static Expected fromJSON(const JSONReader& in) {
        return {in.required<std::vector<std::string>>("kept"),
                in.required<std::vector<std::string>>("leftOut"),
                in.required<std::string>("end"),
                in.required<std::string>("title"),
                in.required<std::string>("byline"),
                in.required<std::int64_t>("words")};
    }
};

// The first three words of a block, enough to tell the blocks apart when recognition slips.
std::string firstWords(const std::string& text) {
    std::istringstream in(text);
    std::string word, out;
    for (int i = 0; i < 3 && in >> word; ++i) out += (out.empty() ? "" : " ") + word;
    return out;
}

class ArticleRealPageTest : public testing::Test {
protected:
    void SetUp() override {
        if (!hasChromium()) GTEST_SKIP() << "Chromium (Debian package chromium) is not installed";
        m_folder = fs::temp_directory_path() / ("kivvo-article-page-" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
    }
    void TearDown() override {
        if (!m_folder.empty()) fs::remove_all(m_folder);
    }

    platform::Image screenshot(const std::string& page, const std::string& query,
                               const std::string& folder = "article", int width = 1280,
                               int height = 2400) {
        const fs::path file = m_folder / "page.png";
        run("chromium --headless --no-sandbox --disable-gpu --hide-scrollbars "
            "--force-device-scale-factor=1 --no-first-run --disable-background-networking "
            "--disable-component-update --disable-sync --user-data-dir='" +
            (m_folder / "profile").string() + "' --window-size=" + std::to_string(width) + "," +
            std::to_string(height) + " --screenshot='" + file.string() + "' 'file://" +
            (fs::path(KIVVO_FIXTURES_DIR) / folder / page).string() + query + "'");
        return test::readPNG(file, platform::PixelFormat::argb32Premultiplied);
    }

    static std::vector<RecognizedText> recognize(const platform::Image& image) {
        static platform::WorkPool pool(4);
        const auto recognizer = std::make_shared<TextRecognizer>(VisionCall::defaultTimeout, 2000);
        return platform::blockingWait(pool.executor(),
                                      TallImageTiling::recognize(image, recognizer, {}));
    }

    void check(const std::string& page, const std::string& query, const std::string& expectedFile) {
        const auto image = screenshot(page, query);
        ASSERT_EQ(image.width(), 1280);
        static platform::WorkPool pool(4);
        const auto recognizer = std::make_shared<TextRecognizer>(VisionCall::defaultTimeout, 2000);
        const auto lines = platform::blockingWait(
            pool.executor(), TallImageTiling::recognize(image, recognizer, {}));
        const auto result =
            ArticleSinglePage::read(image, lines, ArticleSource::generic(), {}, false);

        std::ifstream in(fs::path(KIVVO_FIXTURES_DIR) / "article" / expectedFile);
        std::stringstream text;
        text << in.rdbuf();
        const auto expected = decodeJSONText<Expected>(text.str());

        std::vector<std::string> kept, leftOut;
        for (const auto& block : result.draft.keptBlocks())
            kept.push_back(std::string(rawValue(block.kind)) + ": " + firstWords(block.text));
        for (const auto& block : result.draft.leftOutBlocks())
            leftOut.push_back(std::string(rawValue(block.kind)) + ": " +
                              std::string(block.reason ? rawValue(block.reason->code) : "none"));
        EXPECT_EQ(kept, expected.kept);
        EXPECT_EQ(leftOut, expected.leftOut);
        EXPECT_EQ(rawValue(result.end), expected.end);
        EXPECT_EQ(result.draft.title.value_or(""), expected.title);
        EXPECT_EQ(result.draft.byline.value_or(""), expected.byline);
        // Recognition may split or join a word here and there.
        EXPECT_NEAR(static_cast<double>(result.draft.keptWordCount()),
                    static_cast<double>(expected.words), expected.words * 0.03);
    }

    fs::path m_folder;
};

TEST_F(ArticleRealPageTest, ReadsTheNewsArticleAndStopsAtTheComments) {
    check("news-article.html", "", "news-article.expected.json");
}

TEST_F(ArticleRealPageTest, StopsAtThePaywall) {
    check("news-article.html", "?paywall", "news-article-paywall.expected.json");
}

// Frames of the stitching test page (a sticky header, a fixed footer) at known offsets: one
// draft with every paragraph once and the header and footer found once.
TEST_F(ArticleRealPageTest, ReadsScrolledFramesWithoutDuplicatedLines) {
    std::vector<ArticleFrame> frames;
    for (const int top : {0, 400, 800}) {
        auto image =
            screenshot("long-page.html", "?y=" + std::to_string(top), "stitching", 800, 600);
        auto lines = recognize(image);
        frames.push_back({.image = std::move(image), .lines = std::move(lines), .top = top});
    }
    const auto result = ArticleSegmenter(ArticleSource::generic(), {}).segment(frames);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->bands, (RepeatedChromeDetector::Bands{56, 40}));
    EXPECT_EQ(result->image.height(), 1400);

    int headers = 0, footers = 0;
    std::map<std::string, int> paragraphs;
    for (const auto& block : result->draft.blocks) {
        if (block.reason == ArticleReason{ArticleReason::Code::stickyHeader}) ++headers;
        if (block.reason == ArticleReason{ArticleReason::Code::stickyFooter}) ++footers;
        std::istringstream words(block.text);
        for (std::string word, previous; words >> word; previous = word)
            if (previous == "Paragraph") ++paragraphs[word];
    }
    EXPECT_EQ(headers, 1);
    EXPECT_EQ(footers, 1);
    // Each section shows its heading and two paragraphs in 180 rows; the page's content rows
    // hold sections 1 to 7. Every paragraph once, in no block twice.
    std::map<std::string, int> expected;
    for (int section = 1; section <= 7; ++section)
        for (int paragraph = 1; paragraph <= 2; ++paragraph)
            expected[std::to_string(section) + "." + std::to_string(paragraph) + ":"] = 1;
    EXPECT_EQ(paragraphs, expected);
}

} // namespace
} // namespace vorn
