#include "VornVision/Text/TextRecognizer.hpp"

#include "Platform/Concurrency/BlockingWait.hpp"
#include "Platform/Concurrency/CancellationError.hpp"
#include "Platform/Concurrency/WorkPool.hpp"
#include "Support/ValueSemantics.hpp"
#include "Support/VornErrorExpectations.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/Text/GraphemeClusters.hpp"
#include "VornVision/Text/RenderedText.hpp"
#include "VornVision/Text/TesseractEngine.hpp"
#include "VornVision/Text/TextLayout.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <thread>

namespace vorn {
namespace {

using namespace std::chrono_literals;
using platform::Color;
using testing::Band;

std::vector<RecognizedText> recognized(const platform::Image& image,
                                       TextRecognitionOptions options = {}) {
    // Static, so it lives until exit: a thread of another pool may still be leaving its post
    // into this one when the wait returns.
    static platform::WorkPool pool(2);
    auto recognizer = std::make_shared<TextRecognizer>(VisionCall::defaultTimeout, 2000);
    return platform::blockingWait(pool.executor(), recognizer->recognize(image, options));
}

TEST(TextRecognizerTest, ReadsRenderedTextBackInRenderedOrder) {
    struct Case {
        const char* name;
        int width;
        std::vector<Band> bands;
        double ceiling; // character error rate
    };
    const Case cases[] = {
        {"dark on light",
         640,
         {{Color::grey(1),
           Color::grey(0.1),
           18,
           {"Quarterly report for the northern region", "Revenue grew by 12 percent"}}},
         0.03},
        {"light on dark",
         640,
         {{Color::grey(0.12),
           Color::grey(0.95),
           18,
           {"Dark mode keeps your eyes rested", "Settings saved at 10:45"}}},
         0.05},
        {"coloured interface bars",
         640,
         {{Color::sRGB8(30, 90, 200), Color::grey(1), 16, {"Open Recent Files"}},
          {Color::sRGB8(250, 220, 90), Color::grey(0.15), 16, {"Export Selected Items"}},
          {Color::sRGB8(200, 40, 50), Color::grey(1), 16, {"Delete account permanently"}}},
         0.08},
        {"a dark bar between light pages",
         640,
         {{Color::grey(1), Color::grey(0.1), 14, {"Messages from the team", "Pinned at the top"}},
          {Color::grey(0.2), Color::grey(0.9), 14, {"Unread replies waiting"}},
          {Color::grey(1), Color::grey(0.1), 14, {"Older threads are archived"}}},
         0.05},
        {"small interface text",
         480,
         {{Color::grey(0.97),
           Color::grey(0.2),
           11,
           {"File Edit View Window Help", "Last modified yesterday at 18:02"}}},
         0.10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = testing::renderBands(c.width, c.bands);
        const auto lines = recognized(image);
        const auto text = TextLayout::fullText(lines);
        const double rate = testing::characterErrorRate(testing::joinedLines(c.bands), text);
        std::cout << "[ CER      ] " << c.name << ": " << rate << "\n";
        EXPECT_LE(rate, c.ceiling) << text;
        // Boxes lie inside the image, words inside their line's characters.
        for (const auto& line : lines) {
            EXPECT_GE(line.boundingBox.x, 0);
            EXPECT_LE(line.boundingBox.maxY(), image.height());
            for (const auto& word : line.words)
                EXPECT_LE(word.range.upperBound,
                          static_cast<std::int64_t>(graphemeCount(line.string)));
        }
        EXPECT_EQ(TextLayout::readingOrder(lines), lines);
    }
}

TEST(TextRecognizerTest, ReadsAPageOfManyBlocksAlikeEveryTime) {
    // Enough lines in separate blocks that the reading is spread over several engines, which
    // finish in a different order each time.
    std::vector<Band> bands;
    for (int band = 0; band < 4; ++band) {
        std::vector<std::string> lines;
        for (int line = 1; line <= 6; ++line)
            lines.push_back("Section " + std::to_string(band + 1) + " paragraph " +
                            std::to_string(line) + " keeps its place in the order");
        bands.push_back(
            {band % 2 == 0 ? Color::grey(1) : Color::grey(0.9), Color::grey(0.1), 14, lines});
    }
    const auto image = testing::renderBands(720, bands);
    static platform::WorkPool pool(3);
    auto recognizer = std::make_shared<TextRecognizer>(VisionCall::defaultTimeout, 2000);
    std::vector<std::vector<RecognizedText>> readings(3);
    // The three readings run at once, so they also compete for the pool's engines.
    std::vector<std::thread> readers;
    for (auto& reading : readings)
        readers.emplace_back([&] {
            reading = platform::blockingWait(pool.executor(), recognizer->recognize(image, {}));
        });
    for (auto& reader : readers) reader.join();
    const auto text = TextLayout::fullText(readings[0]);
    EXPECT_LE(testing::characterErrorRate(testing::joinedLines(bands), text), 0.02) << text;
    EXPECT_EQ(readings[1], readings[0]);
    EXPECT_EQ(readings[2], readings[0]);
}

// Boxes hug the ink at whole pixels whatever enlargement the rest of the picture calls for, so
// a line keeps one height wherever it is read and lines of one type size stay comparable.
TEST(TextRecognizerTest, BoxesHugTheInkAtWholePixelsAtAnyEnlargement) {
    const std::string quoteEnd = "harbour master.";
    const Band quote{Color::grey(1),
                     Color::grey(0.1),
                     18,
                     {"We have never seen the water this high, said the", quoteEnd}};
    const Band small{Color::grey(1),
                     Color::grey(0.1),
                     11,
                     {"Small print under the quote sets the size", "that the whole picture is",
                      "enlarged to before it is read", "by the engines of the pool"}};
    std::vector<double> heights;
    for (const auto& bands : {std::vector<Band>{quote}, std::vector<Band>{quote, small}}) {
        const auto image = testing::renderBands(640, bands);
        const auto lines = recognized(image);
        for (const auto& line : lines) {
            SCOPED_TRACE(line.string);
            const auto& box = line.boundingBox;
            for (const double edge : {box.x, box.y, box.maxX(), box.maxY()})
                EXPECT_EQ(edge, std::floor(edge));
            // Every dark pixel near the line lies inside its box, and the box reaches at most
            // a pixel or two past the outermost ones.
            int top = image.height(), bottom = -1;
            for (int y = std::max(0, static_cast<int>(box.y) - 3);
                 y < std::min(image.height(), static_cast<int>(box.maxY()) + 3); ++y)
                for (int x = static_cast<int>(box.x); x < static_cast<int>(box.maxX()); ++x)
                    if (image.row(y)[4 * x + 1] < 128) {
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
            ASSERT_LE(top, bottom);
            EXPECT_LE(box.y, top);
            EXPECT_GE(box.y, top - 2);
            EXPECT_GE(box.maxY(), bottom + 1);
            EXPECT_LE(box.maxY(), bottom + 3);
        }
        const auto found = std::find_if(lines.begin(), lines.end(),
                                        [&](const auto& line) { return line.string == quoteEnd; });
        ASSERT_NE(found, lines.end()) << TextLayout::fullText(lines);
        heights.push_back(found->boundingBox.height);
    }
    EXPECT_EQ(heights[0], heights[1]);
}

TEST(TextRecognizerTest, AnImageWithoutTextHasNoLinesAndTheProbeWorks) {
    const auto blank = testing::renderBands(200, {{Color::grey(1), Color::grey(0), 12, {}}}, 120);
    EXPECT_TRUE(recognized(blank).empty());
    // Static, so it lives until exit: a thread of another pool may still be leaving its post
    // into this one when the wait returns.
    static platform::WorkPool pool(1);
    EXPECT_TRUE(platform::blockingWait(pool.executor(), TextRecognitionProbe::works()));
}

TEST(TextRecognizerTest, FailsPromptlyAtATinyTimeLimitAndLeavesNoReadRunning) {
    const auto image = testing::renderBands(
        640, {{Color::grey(1), Color::grey(0), 16, {"A line to read", "Another line"}}});
    // Static, so it lives until exit: a thread of another pool may still be leaving its post
    // into this one when the wait returns.
    static platform::WorkPool pool(2);
    auto recognizer = std::make_shared<TextRecognizer>(1ms);
    test::expectVornError(
        [&] { platform::blockingWait(pool.executor(), recognizer->recognize(image, {})); },
        VornError::Code::timeout, "Text recognition did not finish within 0.001 seconds");
    // The engine is told to stop through its progress monitor; the read ends on its own.
    for (int i = 0; i < 3000 && TesseractEngine::activeReads() > 0; ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(TesseractEngine::activeReads(), 0U);
}

TEST(TextRecognizerTest, RefusesBadOptionsBeforeReading) {
    struct Case {
        TextRecognitionOptions options;
        std::string message;
    };
    TextRecognitionOptions badHeight;
    badHeight.minimumTextHeightFraction = 1.0000001;
    badHeight.languages = {"xx"};
    TextRecognitionOptions negative;
    negative.minimumTextHeightFraction = -0.1;
    TextRecognitionOptions notANumber;
    notANumber.minimumTextHeightFraction = std::nan("");
    TextRecognitionOptions languages;
    languages.languages = {"en-GB", "tlh", "qq"};
    const Case cases[] = {
        {badHeight, "minimumTextHeightFraction must be within 0...1"},
        {negative, "minimumTextHeightFraction must be within 0...1"},
        {notANumber, "minimumTextHeightFraction must be within 0...1"},
        {languages, "Unsupported OCR language(s): tlh, qq"},
    };
    const auto image = testing::renderBands(100, {{Color::grey(1), Color::grey(0), 12, {"x"}}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        test::expectVornError([&] { recognized(image, c.options); },
                              VornError::Code::invalidArgument, c.message);
    }
}

TEST(TextRecognizerTest, ChoosesTheMinimumTextHeight) {
    TextRecognitionOptions options;
    EXPECT_EQ(TextRecognizer::effectiveMinimumTextHeightFraction(options), std::nullopt);
    options.level = TextRecognitionOptions::Level::fast;
    EXPECT_EQ(TextRecognizer::effectiveMinimumTextHeightFraction(options), 0.0);
    for (const double edge : {0.0, 1.0}) {
        options.minimumTextHeightFraction = edge;
        EXPECT_EQ(TextRecognizer::effectiveMinimumTextHeightFraction(options), edge);
    }
}

TEST(TextRecognizerTest, ResolvesLanguagesByIdentifierThenLanguageCode) {
    const std::vector<std::string> supported{"en-Latn-US", "fr-Latn-FR", "zh-Hans-CN"};
    EXPECT_EQ(TextRecognizer::resolveLanguages({"en", "fr-FR", "zh-Hans", "en-GB"}, supported),
              (std::vector<std::string>{"en-Latn-US", "fr-Latn-FR", "zh-Hans-CN", "en-Latn-US"}));
    EXPECT_THROW(TextRecognizer::resolveLanguages({"de"}, {}), VornError);
    EXPECT_EQ(TextRecognizer::supportedLanguages(TextRecognitionOptions::Level::accurate).front(),
              "en-Latn-US");
}

TEST(TextRecognizerTest, LimitingKeepsTheTileWidth) {
    auto recognizer = std::make_shared<TextRecognizer>(60s, 2000);
    auto limited = recognizer->limited(5s);
    EXPECT_EQ(limited->maximumTileWidth(), 2000);
    EXPECT_EQ(std::dynamic_pointer_cast<const TextRecognizer>(limited)->timeout(), 5s);
    EXPECT_TRUE(limited->readsTilesConcurrently());
}

TEST(TextRecognitionOptionsTest, RoundTripsItsJSONAndReadsStrictly) {
    const auto& detection = TextRecognitionOptions::detection();
    const auto json = detection.toJSON();
    EXPECT_EQ(json.dump(), R"({"level":"accurate","usesLanguageCorrection":false,"languages":[],)"
                           R"("automaticallyDetectsLanguage":true,"minimumTextHeightFraction":0.0,)"
                           R"("customWords":[]})");
    EXPECT_EQ(decodeJSONText<TextRecognitionOptions>(json.dump()), detection);
    TextRecognitionOptions plain;
    EXPECT_FALSE(plain.toJSON().contains("minimumTextHeightFraction"));
    EXPECT_THROW(
        decodeJSONText<TextRecognitionOptions>(
            R"({"level":"slow","usesLanguageCorrection":true,"languages":[],"automaticallyDetectsLanguage":true,"customWords":[]})"),
        VornError);
    EXPECT_THROW(
        decodeJSONText<TextRecognitionOptions>(
            R"({"level":"fast","languages":[],"automaticallyDetectsLanguage":true,"customWords":[]})"),
        VornError);
}

struct TextRecognitionOptionsSamples {
    using Value = TextRecognitionOptions;
    static std::vector<TextRecognitionOptions> distinct() {
        return {TextRecognitionOptions{}, TextRecognitionOptions::detection()};
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(TextRecognitionOptions, ValueSemanticsTest,
                               TextRecognitionOptionsSamples);

} // namespace
} // namespace vorn
