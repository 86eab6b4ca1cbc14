#include "VornVision/Text/TallImageTiling.hpp"

#include "Platform/Concurrency/BlockingWait.hpp"
#include "Platform/Concurrency/WorkPool.hpp"
#include "VornVision/Text/RenderedText.hpp"
#include "VornVision/Text/TextLayout.hpp"
#include "VornVision/Text/TextRecognizer.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <asio/use_awaitable.hpp>

#include <atomic>
#include <iostream>
#include <set>

namespace vorn {
namespace {

using namespace std::chrono_literals;
using TallImageTiling::Fragment;
using TallImageTiling::Range;
using TallImageTiling::Tile;

Tile tile(std::int64_t lower, std::int64_t upper, std::int64_t ownedLower,
          std::int64_t ownedUpper) {
    return {{lower, upper}, {ownedLower, ownedUpper}};
}

TEST(TallImageTilingTest, CutsRowTiles) {
    struct Case {
        PixelSize size;
        std::vector<Tile> tiles;
    };
    const Case cases[] = {
        {{1000, 1536}, {tile(0, 1536, 0, 1536)}},
        {{1000, 1537}, {tile(0, 1536, 0, 1408), tile(1280, 1537, 1408, 1537)}},
        {{3000, 10000},
         {tile(0, 3000, 0, 2872), tile(2744, 5744, 2872, 5616), tile(5488, 8488, 5616, 8360),
          tile(8232, 10000, 8360, 10000)}},
        {{5000, 4000}, {tile(0, 4000, 0, 4000)}},
        {{10, 0}, {tile(0, 0, 0, 0)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("{}x{}", c.size.width, c.size.height));
        EXPECT_EQ(TallImageTiling::tiles(c.size), c.tiles);
    }
}

TEST(TallImageTilingTest, CutsColumns) {
    struct Case {
        std::int64_t width;
        std::optional<std::int64_t> maximum;
        std::vector<Tile> columns;
    };
    const Case cases[] = {
        {2000, 2000, {tile(0, 2000, 0, 2000)}},
        {2001, 2000, {tile(0, 1129, 0, 1001), tile(872, 2001, 1001, 2001)}},
        {5000,
         2000,
         {tile(0, 1442, 0, 1314), tile(1186, 2628, 1314, 2500), tile(2372, 3814, 2500, 3686),
          tile(3558, 5000, 3686, 5000)}},
        {3300,
         2000,
         {tile(0, 1271, 0, 1143), tile(1015, 2286, 1143, 2158), tile(2029, 3300, 2158, 3300)}},
        {512, 100, {tile(0, 512, 0, 512)}},
        {600, 300, {tile(0, 428, 0, 300), tile(172, 600, 300, 600)}},
        {90000, std::nullopt, {tile(0, 90000, 0, 90000)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(TallImageTiling::columns(c.width, c.maximum), c.columns);
    }
}

RecognizedWord word(std::string text, std::int64_t lower, double x, double width) {
    const auto upper = lower + static_cast<std::int64_t>(text.size());
    return {std::move(text), {lower, upper}, {x, 10, width, 20}};
}

RecognizedText line(std::string text, double x, double y, double width, double height,
                    double confidence = 0.9) {
    return {.string = std::move(text),
            .confidence = confidence,
            .boundingBox = {x, y, width, height},
            .words = {}};
}

TEST(TallImageTilingTest, ClaimsTheWordsWhoseCentresAColumnOwns) {
    RecognizedText three{
        "alpha beta gamma",
        0.8,
        {0, 10, 300, 20},
        {word("alpha", 0, 0, 80), word("beta", 6, 100, 60), word("gamma", 11, 200, 100)}};
    // All words inside: the line unchanged.
    EXPECT_EQ(TallImageTiling::claim(three, {0, 400}, 1), (Fragment{three, 1, false, false}));
    // The middle word only.
    const auto middle = TallImageTiling::claim(three, {100, 200}, 2);
    ASSERT_TRUE(middle);
    EXPECT_EQ(middle->line.string, "beta");
    EXPECT_EQ(middle->line.words.front().range, (CharacterRange{0, 4}));
    EXPECT_EQ(middle->line.boundingBox, (PixelRect{100, 10, 60, 20}));
    EXPECT_EQ(middle->line.confidence, 0.8);
    EXPECT_TRUE(middle->cutLeft);
    EXPECT_TRUE(middle->cutRight);
    EXPECT_EQ(middle->column, 2);
    // No word: nothing; a line without words goes by its own centre.
    EXPECT_FALSE(TallImageTiling::claim(three, {400, 500}, 0));
    EXPECT_TRUE(TallImageTiling::claim(line("x", 0, 0, 100, 10), {50, 60}, 0));
    EXPECT_FALSE(TallImageTiling::claim(line("x", 0, 0, 100, 10), {0, 50}, 0));
}

TEST(TallImageTilingTest, StitchesPiecesOfOneRowAcrossColumns) {
    auto piece = [](std::string text, int column, double x, double y, bool left, bool right,
                    double confidence = 0.9) {
        RecognizedText l = line(text, x, y, 100, 20, confidence);
        l.words = {word(text, 0, x, 100)};
        return Fragment{l, column, left, right};
    };
    struct Case {
        const char* name;
        std::vector<Fragment> fragments;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"cut on the right joins",
         {piece("left", 0, 0, 0, false, true), piece("right", 1, 110, 0, false, false)},
         {"left right"}},
        {"not cut does not join",
         {piece("left", 0, 0, 0, false, false), piece("right", 1, 110, 0, false, false)},
         {"left", "right"}},
        {"a gap of 1.5 heights does not join",
         {piece("a", 0, 0, 0, false, true), piece("b", 1, 130, 0, true, false)},
         {"a", "b"}},
        {"a gap of minus half a height does not join",
         {piece("a", 0, 0, 0, false, true), piece("b", 1, 90, 0, true, false)},
         {"a", "b"}},
        {"a centre distance of half a height still joins",
         {piece("a", 0, 0, 0, false, true), piece("b", 1, 105, 10, true, false)},
         {"a b"}},
        {"three columns become one line",
         {piece("c", 2, 220, 0, true, false), piece("a", 0, 0, 0, false, true),
          piece("b", 1, 110, 0, true, true)},
         {"a b c"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> texts;
        for (const auto& l : TallImageTiling::stitch(c.fragments)) texts.push_back(l.string);
        EXPECT_EQ(texts, c.texts);
    }
    const auto joined = TallImageTiling::join(piece("ab", 0, 0, 0, false, true, 0.9).line,
                                              piece("cd", 1, 110, 0, true, false, 0.4).line);
    EXPECT_EQ(joined.string, "ab cd");
    EXPECT_EQ(joined.confidence, 0.4);
    EXPECT_EQ(joined.words[1].range, (CharacterRange{3, 5}));
    EXPECT_EQ(joined.boundingBox, (PixelRect{0, 0, 210, 20}));
}

// Reads one fixed line per picture, at the picture's top, and counts what runs at once.
class FakeRecognizer final : public TextRecognizing {
public:
    explicit FakeRecognizer(bool concurrent) : m_concurrent(concurrent) {}

    asio::awaitable<std::vector<RecognizedText>> recognize(platform::Image image,
                                                           TextRecognitionOptions) const override {
        const int now = ++running;
        int seen = mostAtOnce.load();
        while (now > seen && !mostAtOnce.compare_exchange_weak(seen, now)) {
        }
        asio::steady_timer timer(co_await asio::this_coro::executor, 2ms);
        co_await timer.async_wait(asio::use_awaitable);
        --running;
        co_return std::vector<RecognizedText>{
            line(fmt::format("{}x{}", image.width(), image.height()), 0, 0, 10, 10)};
    }
    bool readsTilesConcurrently() const override { return m_concurrent; }

    mutable std::atomic<int> running{0};
    mutable std::atomic<int> mostAtOnce{0};

private:
    bool m_concurrent;
};

TEST(TallImageTilingTest, ReadsAtMostFourPiecesAtOnceInInputOrder) {
    // Static, so it lives until exit: a thread of another pool may still be leaving its post
    // into this one when the wait returns.
    static platform::WorkPool pool(4);
    std::vector<platform::Image> images;
    for (int i = 1; i <= 10; ++i)
        images.emplace_back(i, 1, platform::PixelFormat::argb32Premultiplied);
    for (const bool concurrent : {true, false}) {
        auto recognizer = std::make_shared<FakeRecognizer>(concurrent);
        const auto results =
            platform::blockingWait(pool.executor(), TallImageTiling::read(images, recognizer, {}));
        ASSERT_EQ(results.size(), 10U);
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(results[i].front().string, fmt::format("{}x1", i + 1));
        EXPECT_EQ(recognizer->mostAtOnce, concurrent ? 4 : 1);
    }
    auto recognizer = std::make_shared<FakeRecognizer>(true);
    EXPECT_TRUE(
        platform::blockingWait(pool.executor(), TallImageTiling::read({}, recognizer, {})).empty());
}

TEST(TallImageTilingTest, KeepsALineOnlyInTheTileThatOwnsItsCentre) {
    // Each piece reports a line at rows 128 to 148 of the piece: the second tile's copy of the
    // first tile's line falls in the overlap, so only the owner keeps it.
    class Fixed final : public TextRecognizing {
    public:
        asio::awaitable<std::vector<RecognizedText>>
        recognize(platform::Image image, TextRecognitionOptions) const override {
            co_return std::vector<RecognizedText>{
                line(fmt::format("h{}", image.height()), 0, 128, 10, 20),
                line("bottom", 0, image.height() - 20.0, 10, 20)};
        }
    };
    // Static, so it lives until exit: a thread of another pool may still be leaving its post
    // into this one when the wait returns.
    static platform::WorkPool pool(2);
    const platform::Image tall(1000, 1537, platform::PixelFormat::argb32Premultiplied);
    const auto lines = platform::blockingWait(
        pool.executor(), TallImageTiling::recognize(tall, std::make_shared<Fixed>(), {}));
    std::vector<std::string> texts;
    for (const auto& l : lines)
        texts.push_back(l.string + "@" + std::to_string(static_cast<int>(l.boundingBox.y)));
    // Tile 1 (rows 0–1536, owned to 1408) keeps h1536 at 128; its bottom line (centre 1526) is
    // the second tile's. Tile 2 (rows 1280–1537, owned from 1408): h257 at 1408 sits on its
    // owned lower bound and stays; its bottom line at 1517 stays too.
    EXPECT_EQ(texts, (std::vector<std::string>{"h1536@128", "h257@1408", "bottom@1517"}));
}

TEST(TallImageTilingTest, ReadsATallPageWithoutLosingOrRepeatingLines) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "Reading the 12000-row page takes minutes under AddressSanitizer; the plain "
                    "build reads it.";
#endif
    std::vector<std::string> texts;
    for (int i = 1; i <= 230; ++i)
        texts.push_back(fmt::format("Line {} of the long page about {}", i,
                                    i % 3 == 0   ? "rivers"
                                    : i % 3 == 1 ? "mountains"
                                                 : "forests"));
    testing::Band band{platform::Color::grey(1), platform::Color::grey(0.1), 20, texts};
    const auto page = testing::renderBands(1280, {band}, 12000);
    ASSERT_EQ(page.height(), 12000);
    // Static, so it lives until exit: a thread of another pool may still be leaving its post
    // into this one when the wait returns.
    static platform::WorkPool pool(2);
    auto recognizer = std::make_shared<TextRecognizer>(VisionCall::defaultTimeout, 2000);
    const auto lines =
        platform::blockingWait(pool.executor(), TallImageTiling::recognize(page, recognizer, {}));
    const auto text = TextLayout::fullText(lines);
    const double rate = testing::characterErrorRate(testing::joinedLines({band}), text);
    std::cout << "[ CER      ] tall page: " << rate << "\n";
    EXPECT_LE(rate, 0.02);
    // Every rendered line once, in rendered order.
    std::vector<int> numbers;
    for (const auto& l : lines) {
        int number = 0;
        if (std::sscanf(l.string.c_str(), "Line %d", &number) == 1) numbers.push_back(number);
    }
    std::vector<int> expected(230);
    for (int i = 0; i < 230; ++i) expected[i] = i + 1;
    EXPECT_EQ(numbers, expected);
}

} // namespace
} // namespace vorn
