#include "VornRender/FontResolver.hpp"

#include "Platform/Text/FontCatalog.hpp"
#include "VornRender/LiveFontAvailability.hpp"
#include "VornRender/RenderTypes.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

namespace vorn {
namespace {

using FontResolver::SystemDesign;
using platform::FontCatalog;
using platform::FontDescription;

TEST(FontResolverTest, NormalisesByLowerCasingAndDroppingSpacesHyphensAndUnderscores) {
    struct Case {
        std::string family, key;
    };
    const Case cases[] = {
        {"SF Pro", "sfpro"},         {"sf-pro", "sfpro"},
        {"SF_PRO", "sfpro"},         {"New York", "newyork"},
        {"ÉCOLE Sans", "écolesans"},               // Unicode lower-casing
        {"A.B\tC", "a.b\tc"},        {" -_ ", ""}, // nothing else is removed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        EXPECT_EQ(FontResolver::normalized(c.family), c.key);
    }
    EXPECT_EQ(FontResolver::systemAliases().size(), 26u);
}

TEST(FontResolverTest, SystemNamesGiveTheSystemDesignsDrawnWithTheBundledFamilies) {
    struct Case {
        std::string family;
        SystemDesign design;
        std::string drawnWith;
    };
    const Case cases[] = {
        {"SF Pro", SystemDesign::standard, "Inter"},
        {"System", SystemDesign::standard, "Inter"},
        {"Default", SystemDesign::standard, "Inter"},
        {"sans-serif", SystemDesign::standard, "Inter"},
        {"SF Pro Rounded", SystemDesign::rounded, "Inter"},
        {"sf-rounded", SystemDesign::rounded, "Inter"},
        {"UI Rounded", SystemDesign::rounded, "Inter"},
        {"Monospaced", SystemDesign::monospaced, "DejaVu Sans Mono"},
        {"sf mono", SystemDesign::monospaced, "DejaVu Sans Mono"},
        {"New York", SystemDesign::serif, "Noto Serif"},
        {"ui-serif", SystemDesign::serif, "Noto Serif"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        const auto resolved = FontResolver::font(c.family, 15, FontWeight::semibold);
        EXPECT_FALSE(resolved.isFallback);
        EXPECT_EQ(resolved.font, FontResolver::systemFont(c.design, 15, FontWeight::semibold));
        EXPECT_EQ(FontCatalog::resolvedFamily(resolved.font), c.drawnWith);
    }
}

TEST(FontResolverTest, TheDesignsOtherTypefacesTakeTheBundledFamilyOfTheirKind) {
    struct Case {
        std::string family;
        std::string drawnWith;
    };
    const Case cases[] = {
        {"Helvetica Neue", "Inter"}, {"Helvetica", "Inter"},        {"Avenir Next", "Inter"},
        {"Georgia", "Noto Serif"},   {"Menlo", "DejaVu Sans Mono"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        const auto resolved = FontResolver::font(c.family, 12, FontWeight::regular);
        EXPECT_FALSE(resolved.isFallback);
        EXPECT_EQ(FontCatalog::resolvedFamily(resolved.font), c.drawnWith);
        EXPECT_TRUE(LiveFontAvailability::isInstalled(c.family));
        // Text set in the name without the resolver draws the same family.
        EXPECT_EQ(FontCatalog::resolvedFamily({.family = c.family}), c.drawnWith);
    }
}

TEST(FontResolverTest, AnEmptyFamilyIsTheStandardSystemFontWithoutFallback) {
    for (const std::string family : {"", "   ", " -_-_ "}) {
        SCOPED_TRACE("'" + family + "'");
        const auto resolved = FontResolver::font(family, 20, FontWeight::bold);
        EXPECT_FALSE(resolved.isFallback);
        EXPECT_EQ(resolved.font,
                  FontResolver::systemFont(SystemDesign::standard, 20, FontWeight::bold));
    }
    EXPECT_TRUE(LiveFontAvailability::isInstalled(""));
}

TEST(FontResolverTest, SizesOfOneOrLessBecomeOnePoint) {
    for (const double size : {0.0, -4.0, 1.0, 0.5, std::nan("")}) {
        SCOPED_TRACE(size);
        EXPECT_EQ(FontResolver::font("Inter", size, FontWeight::regular).font.size, 1);
        EXPECT_EQ(FontResolver::font("No Such Family 42", size, FontWeight::regular).font.size, 1);
    }
    EXPECT_EQ(FontResolver::font("Inter", 1.5, FontWeight::regular).font.size, 1.5);
}

TEST(FontResolverTest, AnInstalledFamilyKeepsItsNameAndAsksForTheWeight) {
    const auto resolved = FontResolver::font("noto serif", 18, FontWeight::bold);
    EXPECT_EQ(resolved, (FontResolver::ResolvedFont{{"noto serif", 18, 700}, false}));
    EXPECT_EQ(FontCatalog::resolvedFamily(resolved.font), "Noto Serif");
}

TEST(FontResolverTest, APostScriptNameInAnyCaseGivesItsFamily) {
    const auto resolved = FontResolver::font("DEJAVUSANSMONO-BOLD", 12, FontWeight::bold);
    EXPECT_FALSE(resolved.isFallback);
    EXPECT_EQ(resolved.font.family, "DejaVu Sans Mono");
    EXPECT_TRUE(LiveFontAvailability::isInstalled("dejavusansmono-bold"));
}

TEST(FontResolverTest, AFamilyNotInstalledFallsBackToTheSystemFontAndSaysSo) {
    const auto resolved = FontResolver::font("No Such Family 42", 18, FontWeight::heavy);
    EXPECT_TRUE(resolved.isFallback);
    EXPECT_EQ(resolved.font,
              FontResolver::systemFont(SystemDesign::standard, 18, FontWeight::heavy));
    EXPECT_FALSE(LiveFontAvailability::isInstalled("No Such Family 42"));
    // A handwriting face has no bundled stand-in: the fallback is reported, not hidden.
    EXPECT_FALSE(LiveFontAvailability::isInstalled("Marker Felt"));
}

TEST(FontResolverTest, WeightsRiseInTheirDeclaredOrder) {
    EXPECT_EQ(FontResolver::openTypeWeight(FontWeight::ultralight), 100);
    EXPECT_EQ(FontResolver::openTypeWeight(FontWeight::regular), 400);
    EXPECT_EQ(FontResolver::openTypeWeight(FontWeight::bold), 700);
    EXPECT_EQ(FontResolver::openTypeWeight(FontWeight::black), 900);
    for (std::size_t i = 1; i < allFontWeights.size(); ++i)
        EXPECT_LT(FontResolver::openTypeWeight(allFontWeights[i - 1]),
                  FontResolver::openTypeWeight(allFontWeights[i]));
}

TEST(FontResolverTest, ResolvesFromManyThreadsAtOnce) {
    std::vector<FontResolver::ResolvedFont> results(8);
    {
        std::vector<std::jthread> threads;
        for (std::size_t i = 0; i < results.size(); ++i)
            threads.emplace_back([&results, i] {
                results[i] = FontResolver::font(i % 2 ? "Menlo" : "SF Pro", 14, FontWeight::medium);
            });
    }
    for (std::size_t i = 0; i < results.size(); ++i)
        EXPECT_EQ(results[i].font.family, i % 2 ? "monospace" : "system-ui");
}

TEST(FontResolverTest, TheSystemWatermarkStyleIsTheSemiboldSystemFont) {
    const auto system = WatermarkTextStyle::system();
    EXPECT_EQ(system, (WatermarkTextStyle{"", FontWeight::semibold, std::nullopt}));
    const auto resolved = FontResolver::font(system.family, 100, system.weight);
    EXPECT_EQ(resolved.font,
              FontResolver::systemFont(SystemDesign::standard, 100, FontWeight::semibold));
    EXPECT_FALSE(resolved.isFallback);
}

TEST(LiveFontAvailabilityTest, ServesTheThemesFontPicks) {
    MarkupTheme theme;
    theme.fonts.label = {"SF Pro Rounded", FontWeight::heavy};
    theme.fonts.body = {"Brand Sans Nowhere", FontWeight::regular};
    theme.fonts.fallback = "Georgia";
    const auto picks = theme.fontFamilies(LiveFontAvailability::seam());
    EXPECT_EQ(picks.label, "SF Pro Rounded");
    EXPECT_EQ(picks.body, "Georgia");
    EXPECT_EQ(picks.missing, std::vector<std::string>{"Brand Sans Nowhere"});
}

} // namespace
} // namespace vorn
