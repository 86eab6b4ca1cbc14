#include "Platform/Text/TextLayout.hpp"

#include "Platform/Graphics/GraphicsContext.hpp"
#include "Platform/Text/FontCatalog.hpp"
#include "Support/ImageCompare.hpp"

#include <gtest/gtest.h>

#include <thread>

using namespace vorn::platform;

namespace {

// Every test of this suite lays text out with the project's own font configuration.
class TextEnvironment : public ::testing::Environment {
public:
    void SetUp() override { FontCatalog::useConfigurationFile(KIVVO_FONTS_CONF); }
};
const auto* const environment = ::testing::AddGlobalTestEnvironment(new TextEnvironment);

ParagraphStyle styleOf(std::string family, double size,
                       std::optional<double> width = std::nullopt) {
    ParagraphStyle style;
    style.font.family = std::move(family);
    style.font.size = size;
    style.width = width;
    return style;
}

const std::string sentence = "The quick brown fox jumps over the lazy dog again and again";

} // namespace

TEST(FontCatalogTest, UsesTheProjectConfiguration) {
    const auto file = FontCatalog::configurationFile();
    ASSERT_TRUE(file);
    EXPECT_EQ(*file, std::filesystem::path(KIVVO_FONTS_CONF));
    EXPECT_FALSE(FontCatalog::useConfigurationFile("/elsewhere/fonts.conf")); // already loaded
}

TEST(FontCatalogTest, GenericNamesResolveToTheBundledFamilies) {
    struct Case {
        std::string family, resolved;
    };
    const Case cases[] = {
        {"system-ui", "Inter"},  {"sans-serif", "Inter"},      {"monospace", "DejaVu Sans Mono"},
        {"serif", "Noto Serif"}, {"Noto Serif", "Noto Serif"}, {"No Such Family 42", "Inter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        EXPECT_EQ(FontCatalog::resolvedFamily({.family = c.family}), c.resolved);
        EXPECT_EQ(TextLayout("Abc", styleOf(c.family, 14)).resolvedFamily(), c.resolved);
    }
}

TEST(FontCatalogTest, AnswersWhetherAFamilyIsInstalled) {
    EXPECT_TRUE(FontCatalog::isInstalled("Inter"));
    EXPECT_TRUE(FontCatalog::isInstalled("dejavu sans mono"));
    EXPECT_TRUE(FontCatalog::isInstalled("monospace"));
    EXPECT_FALSE(FontCatalog::isInstalled("No Such Family 42"));
    EXPECT_FALSE(FontCatalog::isInstalled(""));
    const auto families = FontCatalog::families();
    EXPECT_TRUE(std::is_sorted(families.begin(), families.end()));
    EXPECT_NE(std::find(families.begin(), families.end(), "Noto Color Emoji"), families.end());
    EXPECT_EQ(FontCatalog::familyOfPostScriptName("inter-bold"), "Inter");
    EXPECT_FALSE(FontCatalog::familyOfPostScriptName("NoSuchFace-Bold"));
}

TEST(TextMeasureTest, IsStableAndScalesWithTheSize) {
    const FontDescription font{.family = "system-ui", .size = 20};
    const TextMeasurement first = measureText("Hello, world", font);
    const TextMeasurement again = measureText("Hello, world", font);
    EXPECT_EQ(first.width, again.width);
    EXPECT_EQ(first.height, again.height);
    EXPECT_GT(first.width, 80);
    EXPECT_GT(first.ascent, 0);
    EXPECT_GT(first.descent, 0);
    EXPECT_NEAR(first.ascent + first.descent, first.height, 0.01);

    const TextMeasurement doubled =
        measureText("Hello, world", {.family = "system-ui", .size = 40});
    EXPECT_NEAR(doubled.width, 2 * first.width, 0.5); // unhinted: sizes scale linearly
    EXPECT_NEAR(doubled.height, 2 * first.height, 0.5);

    const FontMetrics metrics = FontCatalog::metrics(font);
    EXPECT_NEAR(metrics.ascent, first.ascent, 0.01);
    EXPECT_GE(metrics.lineHeight, metrics.ascent + metrics.descent - 0.01);

    const TextMeasurement bold =
        measureText("Hello, world", {.family = "system-ui", .size = 20, .weight = 700});
    EXPECT_GT(bold.width, first.width);
}

TEST(TextLayoutTest, WrapsToTheWidthAtWordsOrCharacters) {
    const TextLayout unwrapped(sentence, styleOf("system-ui", 16));
    EXPECT_EQ(unwrapped.lineCount(), 1);

    const TextLayout words(sentence, styleOf("system-ui", 16, 120));
    EXPECT_GT(words.lineCount(), 2);
    for (const TextLine& line : words.lines()) EXPECT_LE(line.bounds.width, 120.01);
    // Lines start at word boundaries: the character before each later line is a space.
    for (std::size_t i = 1; i < words.lines().size(); ++i)
        EXPECT_EQ(sentence[words.lines()[i].startIndex - 1], ' ');
    EXPECT_LE(words.size().width, 120.01);
    EXPECT_NEAR(words.size().height, words.lines().back().bounds.maxY(), 1e-9);

    auto charStyle = styleOf("system-ui", 16, 120);
    charStyle.wrap = TextWrap::character;
    const TextLayout characters(sentence, charStyle);
    EXPECT_GE(characters.lineCount(), 2);
    for (const TextLine& line : characters.lines()) EXPECT_LE(line.bounds.width, 120.01);

    // A word longer than the width breaks inside itself rather than overflowing.
    const TextLayout longWord("Supercalifragilisticexpialidocious", styleOf("system-ui", 16, 60));
    EXPECT_GT(longWord.lineCount(), 1);
    EXPECT_LE(longWord.size().width, 60.01);

    const TextLayout hardBreaks("one\ntwo\nthree", styleOf("system-ui", 16));
    EXPECT_EQ(hardBreaks.lineCount(), 3);
    EXPECT_LT(hardBreaks.lines()[0].baseline, hardBreaks.lines()[1].baseline);
}

TEST(TextLayoutTest, AlignsLinesWithinTheWidth) {
    struct Case {
        TextAlignment alignment;
        double expectedLeft; // of the short line, as a fraction of the free space
    };
    for (const Case& c : {Case{TextAlignment::left, 0}, Case{TextAlignment::center, 0.5},
                          Case{TextAlignment::right, 1}}) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        auto style = styleOf("system-ui", 16, 300);
        style.alignment = c.alignment;
        const TextLayout layout("short", style);
        const TextLine& line = layout.lines().front();
        EXPECT_NEAR(line.bounds.x, c.expectedLeft * (300 - line.bounds.width), 0.5);
    }
    auto justified = styleOf("system-ui", 16, 200);
    justified.alignment = TextAlignment::justified;
    const TextLayout layout(sentence, justified);
    ASSERT_GT(layout.lineCount(), 1);
    EXPECT_NEAR(layout.lines().front().bounds.width, 200, 1); // all but the last line fill it
}

TEST(TextLayoutTest, LineSpacingAndLineHeightMoveTheBaselines) {
    const TextLayout plain("a\nb", styleOf("system-ui", 20));
    auto spaced = styleOf("system-ui", 20);
    spaced.lineSpacing = 10;
    const TextLayout withSpacing("a\nb", spaced);
    const double plainGap = plain.lines()[1].baseline - plain.lines()[0].baseline;
    EXPECT_NEAR(withSpacing.lines()[1].baseline - withSpacing.lines()[0].baseline, plainGap + 10,
                0.01);

    auto tall = styleOf("system-ui", 20);
    tall.lineHeightMultiple = 2;
    const TextLayout doubled("a\nb", tall);
    EXPECT_GT(doubled.lines()[1].baseline - doubled.lines()[0].baseline, 1.8 * plainGap);
}

TEST(TextLayoutTest, TruncatesWithAnEllipsisAndLimitsTheLines) {
    struct Case {
        TextTruncation truncation;
        int maximumLines;
        std::optional<double> width;
        int expectedLines;
    };
    const Case cases[] = {
        {TextTruncation::end, 1, 150, 1},   {TextTruncation::middle, 1, 150, 1},
        {TextTruncation::start, 1, 150, 1}, {TextTruncation::end, 2, 150, 2},
        {TextTruncation::none, 2, 150, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.truncation) * 10 + c.maximumLines);
        auto style = styleOf("system-ui", 16, c.width);
        style.truncation = c.truncation;
        style.maximumLines = c.maximumLines;
        const TextLayout layout(sentence, style);
        EXPECT_EQ(layout.lineCount(), c.expectedLines);
        EXPECT_TRUE(layout.isTruncated());
        for (const TextLine& line : layout.lines()) EXPECT_LE(line.bounds.width, 150.01);
    }
    // Hard lines beyond the limit without a width fold into the last kept line, cut at its
    // natural width.
    auto noWidth = styleOf("system-ui", 16);
    noWidth.truncation = TextTruncation::end;
    noWidth.maximumLines = 2;
    const TextLayout folded("first line\nsecond line\nthird line", noWidth);
    EXPECT_EQ(folded.lineCount(), 2);
    EXPECT_TRUE(folded.isTruncated());

    EXPECT_FALSE(TextLayout("short", styleOf("system-ui", 16, 150)).isTruncated());
}

TEST(TextLayoutTest, InkBoundsCoverTheGlyphsOnly) {
    EXPECT_FALSE(TextLayout("", styleOf("system-ui", 16)).inkBounds());
    EXPECT_FALSE(TextLayout("   ", styleOf("system-ui", 16)).inkBounds());
    const TextLayout twoLines("x\nxxxxxxxx", styleOf("system-ui", 30));
    const auto ink = twoLines.inkBounds();
    ASSERT_TRUE(ink);
    const Rect first = twoLines.lines()[0].inkBounds;
    EXPECT_LT(first.maxY(), twoLines.lines()[1].inkBounds.minY());
    EXPECT_EQ(*ink, first.united(twoLines.lines()[1].inkBounds));
    EXPECT_GT(ink->minY(), 0); // an x has no ascender
}

TEST(TextDrawingTest, DrawsIntoAGreyBitmapWithinItsInk) {
    const TextLayout layout("Hello", styleOf("system-ui", 30));
    const auto ink = layout.inkBounds();
    ASSERT_TRUE(ink);
    GraphicsContext context(120, 60, BitmapFormat::grey8);
    context.setFillColor(Color::grey(1));
    context.fillRect({0, 0, 120, 60});
    layout.draw(context, {5, 5}, Color::sRGB(0, 0, 0));
    const Image grey = context.makeImage();
    const Rect inked = ink->offsetBy(5, 5).integral();
    int dark = 0, strayDark = 0;
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x)
            if (grey.row(y)[x] < 128) (inked.contains({x + 0.5, y + 0.5}) ? dark : strayDark)++;
    EXPECT_GT(dark, 50);
    EXPECT_EQ(strayDark, 0);
}

namespace {

Image drawText() {
    GraphicsContext context(220, 90);
    context.setFillColor(Color::sRGB(1, 1, 1));
    context.fillRect({0, 0, 220, 90});
    auto style = styleOf("system-ui", 15, 200);
    TextLayout("Kivvo draws text with Inter, wrapped to fit.", style)
        .draw(context, {10, 5}, Color::sRGB(0.1, 0.1, 0.4));
    TextLayout("mono 0123", styleOf("monospace", 13))
        .draw(context, {10, 50}, Color::sRGB(0, 0.4, 0));
    context.saveState();
    context.setShadow(Shadow{1, 1, 2, Color::sRGB(0, 0, 0, 0.5)});
    TextLayout("Serif", styleOf("serif", 18)).draw(context, {120, 50}, Color::sRGB(0.7, 0, 0));
    context.restoreState();
    return context.makeImage();
}

} // namespace

TEST(TextDrawingTest, DrawsTheReferenceText) {
    vorn::test::expectMatchesGolden(drawText(), "graphics/text", 2, 0);
}

TEST(TextDrawingTest, DrawsTheSameTextOnEightThreadsAtOnce) {
    const Image reference = drawText();
    std::vector<Image> results(8);
    {
        std::vector<std::jthread> threads;
        for (int i = 0; i < 8; ++i)
            threads.emplace_back([&results, i] { results[i] = drawText(); });
    }
    for (const Image& result : results) EXPECT_TRUE(result.samePixels(reference));

    // A layout made on one thread draws the same on another.
    const TextLayout layout(sentence, styleOf("system-ui", 14, 150));
    std::vector<Image> drawn(2);
    auto draw = [&layout](Image& out) {
        GraphicsContext context(160, 100);
        layout.draw(context, {0, 0}, Color::sRGB(0, 0, 0));
        out = context.makeImage();
    };
    draw(drawn[0]);
    std::jthread([&] { draw(drawn[1]); }).join();
    EXPECT_TRUE(drawn[0].samePixels(drawn[1]));
}
