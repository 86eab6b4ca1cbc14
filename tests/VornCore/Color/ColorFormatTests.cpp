#include "VornCore/Color/ColorFormat.hpp"

#include "Support/VornErrorExpectations.hpp"
#include "VornCore/Color/SRGBColor.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/VornError.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace vorn {
namespace {

using Texts = std::array<const char*, 8>; // in the order of allColorFormats

void expectTexts(const SRGBColor& color, const Texts& expected) {
    for (std::size_t i = 0; i < allColorFormats.size(); ++i) {
        SCOPED_TRACE(rawValue(allColorFormats[i]));
        EXPECT_EQ(string(allColorFormats[i], color), expected[i]);
    }
}

const Texts redTexts{
    "#FF0000",
    "FF0000",
    "rgb(255, 0, 0)",
    "hsl(0, 100%, 50%)",
    "oklch(62.8% 0.258 29.2)",
    "color(display-p3 0.9175 0.2003 0.1386)",
    "Color(red: 1, green: 0, blue: 0)",
    "NSColor(srgbRed: 1, green: 0, blue: 0, alpha: 1)",
};

TEST(ColorFormatTest, WritesEachFormatExactly) {
    const std::pair<SRGBColor, Texts> cases[] = {
        {{1, 0, 0, 1}, redTexts},
        {SRGBColor::white,
         {"#FFFFFF", "FFFFFF", "rgb(255, 255, 255)", "hsl(0, 0%, 100%)", "oklch(100% 0 0)",
          "color(display-p3 1 1 1)", "Color(red: 1, green: 1, blue: 1)",
          "NSColor(srgbRed: 1, green: 1, blue: 1, alpha: 1)"}},
        {SRGBColor::black,
         {"#000000", "000000", "rgb(0, 0, 0)", "hsl(0, 0%, 0%)", "oklch(0% 0 0)",
          "color(display-p3 0 0 0)", "Color(red: 0, green: 0, blue: 0)",
          "NSColor(srgbRed: 0, green: 0, blue: 0, alpha: 1)"}},
        {{0.5, 0.5, 0.5, 1},
         {"#808080", "808080", "rgb(128, 128, 128)", "hsl(0, 0%, 50%)", "oklch(59.8% 0 0)",
          "color(display-p3 0.5 0.5 0.5)", "Color(red: 0.5, green: 0.5, blue: 0.5)",
          "NSColor(srgbRed: 0.5, green: 0.5, blue: 0.5, alpha: 1)"}},
        {SRGBColor::fromRGB8(30, 144, 255, 255),
         {"#1E90FF", "1E90FF", "rgb(30, 144, 255)", "hsl(210, 100%, 56%)",
          "oklch(65.2% 0.19 253.2)", "color(display-p3 0.2721 0.5565 0.969)",
          "Color(red: 0.118, green: 0.565, blue: 1)",
          "NSColor(srgbRed: 0.118, green: 0.565, blue: 1, alpha: 1)"}},
        // Trailing zeros go, rounding to a whole number leaves no full stop.
        {{0.0004, 0.9996, 0.1, 1},
         {"#00FF1A", "00FF1A", "rgb(0, 255, 26)", "hsl(126, 100%, 50%)", "oklch(86.7% 0.291 142.9)",
          "color(display-p3 0.4582 0.9849 0.3161)", "Color(red: 0, green: 1, blue: 0.1)",
          "NSColor(srgbRed: 0, green: 1, blue: 0.1, alpha: 1)"}},
    };
    for (const auto& [color, texts] : cases) {
        SCOPED_TRACE(color.hex());
        expectTexts(color, texts);
    }
}

TEST(ColorFormatTest, WritesTheClampedColourAndNeverAlpha) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    expectTexts({1.5, -0.2, nan, 1}, redTexts);
    expectTexts({1, 0, 0, 0.3}, redTexts);
    expectTexts({1, 0, 0, nan}, redTexts);
}

TEST(ColorFormatTest, RawValuesTitlesAndOrder) {
    struct Case {
        ColorFormat format;
        const char* raw;
        const char* title;
    };
    const Case cases[] = {
        {ColorFormat::hex, "hex", "HEX"},
        {ColorFormat::hexBare, "hex_bare", "HEX without #"},
        {ColorFormat::rgb, "rgb", "rgb()"},
        {ColorFormat::hsl, "hsl", "hsl()"},
        {ColorFormat::oklch, "oklch", "oklch()"},
        {ColorFormat::displayP3, "display_p3", "Display P3"},
        {ColorFormat::swiftUI, "swiftui", "SwiftUI Color"},
        {ColorFormat::nsColor, "nscolor", "NSColor"},
    };
    ASSERT_EQ(std::size(cases), allColorFormats.size());
    for (std::size_t i = 0; i < allColorFormats.size(); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(allColorFormats[i], c.format);
        EXPECT_EQ(rawValue(c.format), c.raw);
        EXPECT_EQ(title(c.format), c.title);
        EXPECT_EQ(colorFormatFromRawValue(c.raw), c.format);
    }
    for (const char* raw : {"HEX", "hexBare", "Hex", "hex ", "display-p3", "SwiftUI", ""}) {
        SCOPED_TRACE(raw);
        EXPECT_EQ(colorFormatFromRawValue(raw), std::nullopt);
    }
}

TEST(ColorFormatTest, JSONCarriesTheRawValue) {
    const auto json =
        nlohmann::ordered_json::parse(R"({"format":"hex_bare","bad":"HEX","case":"hexBare"})");
    const JSONReader in(json);
    EXPECT_EQ(in.requiredEnum("format", colorFormatRawValues), ColorFormat::hexBare);
    const std::pair<const char*, const char*> cases[] = {
        {"bad", R"($.bad has an unknown value "HEX")"},
        {"case", R"($.case has an unknown value "hexBare")"},
    };
    for (const auto& [key, message] : cases) {
        SCOPED_TRACE(key);
        test::expectVornError([&] { in.requiredEnum(key, colorFormatRawValues); },
                              VornError::Code::invalidArgument, message);
    }
}

} // namespace
} // namespace vorn
