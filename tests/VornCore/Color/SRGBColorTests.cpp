#include "VornCore/Color/SRGBColor.hpp"

#include "Support/ValueSemantics.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/VornError.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vorn {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

void expectNear(const SRGBColor& actual, const SRGBColor& expected, double tolerance) {
    EXPECT_NEAR(actual.red, expected.red, tolerance);
    EXPECT_NEAR(actual.green, expected.green, tolerance);
    EXPECT_NEAR(actual.blue, expected.blue, tolerance);
    EXPECT_NEAR(actual.alpha, expected.alpha, tolerance);
}

TEST(SRGBColorTest, ParsesHexText) {
    const std::pair<const char*, SRGBColor> cases[] = {
        {"#FFF", SRGBColor::white},
        {"fff", SRGBColor::white},
        {"  #ffffff\t", SRGBColor::white},
        {"#FfFfFf", SRGBColor::white},
        {"\u00A0#fff\u3000", SRGBColor::white}, // Unicode space separators are blanks too
        {"#f0a", SRGBColor::fromRGB8(0xFF, 0x00, 0xAA, 255)},
        {"1e90ff", SRGBColor::fromRGB8(30, 144, 255, 255)},
        {"#11223380", SRGBColor{0x11 / 255.0, 0x22 / 255.0, 0x33 / 255.0, 128 / 255.0}},
        {"#00000000", SRGBColor{0, 0, 0, 0}},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(SRGBColor::fromHex(std::string_view(text)), expected);
    }
}

TEST(SRGBColorTest, RejectsTextThatIsNotAHexColour) {
    const char* const cases[] = {
        "#fffffff", "#ffff", "",   "#", "##fff",  "#fff\n",     "\n#fff", "0xfff",    "+fff",
        "ff f",     "#ggg",  "12", "1", "#12345", "#123456789", "# fff",  "\u00E9ff", "fff#",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(SRGBColor::fromHex(std::string_view(text)), std::nullopt);
    }
}

TEST(SRGBColorTest, BuildsFromNumbersWithoutClampingUnlessConverted) {
    EXPECT_EQ(SRGBColor::fromHex(0xFF1E90FFU), SRGBColor::fromRGB8(30, 144, 255, 255));
    EXPECT_EQ(SRGBColor::fromHex(0x000080U), (SRGBColor{0, 0, 128 / 255.0, 1}));
    EXPECT_EQ(SRGBColor::fromRGB8(300, -5, 0, 0), (SRGBColor{300 / 255.0, -5 / 255.0, 0, 0}));
    EXPECT_EQ((SRGBColor{1.5, -2, nan, 3}.red), 1.5);

    EXPECT_EQ(SRGBColor::fromContrast({1.5, -0.5, 0.5}, 0.3), (SRGBColor{1, 0, 0.5, 0.3}));
    EXPECT_EQ(SRGBColor::fromContrast({0.2, 0.4, 0.6}, 7).alpha, 7);

    const SRGBColor teal{0.1, 0.6, 0.55, 0.5};
    expectNear(SRGBColor::fromOKLab(teal.oklab(), 0.5), teal, 1e-5);
    EXPECT_EQ(SRGBColor::fromOKLab({0.7, -0.3, 0.1}, 1).clamped(),
              SRGBColor::fromOKLab({0.7, -0.3, 0.1}, 1)); // out of gamut: clamped

    const auto p3 = SRGBColor{1, 0, 0, 1}.displayP3();
    expectNear(SRGBColor::fromDisplayP3(p3.red, p3.green, p3.blue, 0.25), {1, 0, 0, 0.25}, 1e-6);
    EXPECT_EQ(SRGBColor::fromDisplayP3(1, 0, 0, 1), (SRGBColor{1, 0, 0, 1}));
}

TEST(SRGBColorTest, ClampedTurnsNonFiniteIntoZero) {
    const std::pair<SRGBColor, SRGBColor> cases[] = {
        {{nan, 2, -1, nan}, {0, 1, 0, 0}},
        {{infinity, -infinity, 0.5, infinity}, {0, 0, 0.5, 0}},
        {{0.25, 1, 0, 1}, {0.25, 1, 0, 1}},
    };
    for (const auto& [color, expected] : cases) {
        SCOPED_TRACE(color.red);
        EXPECT_EQ(color.clamped(), expected);
    }
}

TEST(SRGBColorTest, EightBitAndHexViews) {
    struct Case {
        SRGBColor color;
        std::array<int, 3> rgb8;
        const char* hex;
        std::uint32_t hexValue;
    };
    const Case cases[] = {
        {{1, 0.5, 0, 0.3}, {255, 128, 0}, "#FF8000", 0xFF8000}, // 127.5 rounds away from zero
        {{-0.2, 1.7, 0.5, 1}, {0, 255, 128}, "#00FF80", 0x00FF80},
        {SRGBColor::fromRGB8(30, 144, 255, 255), {30, 144, 255}, "#1E90FF", 0x1E90FF},
        {{nan, infinity, -infinity, nan}, {0, 255, 0}, "#00FF00", 0x00FF00},
        {SRGBColor::black, {0, 0, 0}, "#000000", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(c.color.rgb8(), c.rgb8);
        EXPECT_EQ(c.color.hex(), c.hex);
        EXPECT_EQ(c.color.hexValue(), c.hexValue);
    }
}

TEST(SRGBColorTest, HSLOfTheClampedColour) {
    struct Case {
        SRGBColor color;
        SRGBColor::HSL hsl;
    };
    const Case cases[] = {
        {{1, 0, 0, 1}, {0, 1, 0.5}},
        {{0, 0, 1, 1}, {240, 1, 0.5}},
        {{0, 1, 0, 1}, {120, 1, 0.5}},
        {{1, 0, 1, 1}, {300, 1, 0.5}}, // red leads, negative sector wraps round
        {{1, 1, 0, 1}, {60, 1, 0.5}},  // tie: red counts as the maximum
        {{0.5, 0.5, 0.5, 1}, {0, 0, 0.5}},
        {{0.2, 0.2, 0.2, 1}, {0, 0, 0.2}},
        {{2, -1, -1, 1}, {0, 1, 0.5}},
        {SRGBColor::fromRGB8(30, 144, 255, 255), {209.6, 1, (1 + 30 / 255.0) / 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.color.red << " " << c.color.green << " " << c.color.blue);
        const auto hsl = c.color.hsl();
        EXPECT_NEAR(hsl.h, c.hsl.h, 1e-9);
        EXPECT_NEAR(hsl.s, c.hsl.s, 1e-9);
        EXPECT_NEAR(hsl.l, c.hsl.l, 1e-9);
    }
}

TEST(SRGBColorTest, OKLabOKLCHAndDisplayP3Views) {
    const auto white = SRGBColor::white.oklch();
    EXPECT_EQ(white.chroma, 0);
    EXPECT_EQ(white.hue, 0);
    EXPECT_NEAR(white.lightness, 1, 1e-6);
    EXPECT_EQ(SRGBColor({0.5, 0.5, 0.5, 1}).oklch().hue, 0);

    const auto red = SRGBColor{1, 0, 0, 1}.oklch();
    EXPECT_NEAR(red.lightness, 0.628, 0.0005);
    EXPECT_NEAR(red.chroma, 0.2577, 0.00005);
    EXPECT_NEAR(red.hue, 29.23, 0.005);
    // Views work on the clamped colour.
    EXPECT_EQ((SRGBColor{1.4, -0.3, nan, 1}.oklch()), red);
    EXPECT_EQ((SRGBColor{1.4, -0.3, nan, 1}.oklab()), SRGBColor({1, 0, 0, 1}).oklab());

    const auto p3 = SRGBColor{1, 0, 0, 0.2}.displayP3();
    EXPECT_NEAR(p3.red, 0.9175, 0.00005);
    EXPECT_NEAR(p3.green, 0.2003, 0.00005);
    EXPECT_NEAR(p3.blue, 0.1386, 0.00005);
    EXPECT_EQ((SRGBColor{2, 0, 0, 1}.displayP3()), p3);

    EXPECT_EQ(SRGBColor::white.relativeLuminance(), 1);
    EXPECT_EQ((SRGBColor{3, 3, 3, 1}.relativeLuminance()), 1);
}

TEST(SRGBColorTest, ContrastOfClampedColours) {
    EXPECT_EQ(SRGBColor::black.contrastRatio(SRGBColor::white), 21);
    EXPECT_EQ(SRGBColor::white.contrastRatio(SRGBColor::black), 21);
    const SRGBColor teal{0.1, 0.6, 0.55, 0.5};
    EXPECT_EQ(teal.contrastRatio(teal), 1);
    EXPECT_EQ((SRGBColor{5, 5, 5, 0}.contrastRatio({-1, -1, -1, 1})), 21); // clamped, alpha ignored

    const auto grey88 = SRGBColor::fromHex(std::string_view("#888"));
    ASSERT_TRUE(grey88);
    EXPECT_NEAR(grey88->apcaLc(SRGBColor::white), 63.056469930209424, 1e-9);
    EXPECT_NEAR(SRGBColor::white.apcaLc(*grey88), -68.54146436644962, 1e-9);
    EXPECT_EQ(grey88->apcaLc(SRGBColor{2, 2, 2, 1}), grey88->apcaLc(SRGBColor::white));
    EXPECT_EQ(grey88->apcaLc(*grey88), 0);
}

TEST(SRGBColorTest, CompositesOverAnOpaqueBackground) {
    struct Case {
        SRGBColor color, background, expected;
    };
    const Case cases[] = {
        {{1, 0, 0, 0}, {0.2, 0.4, 0.6, 0.1}, {0.2, 0.4, 0.6, 1}},
        {{1, 1, 1, 0.5}, {0, 0, 0, 0}, {0.5, 0.5, 0.5, 1}},
        {{0.3, 0.3, 0.3, 1.7}, SRGBColor::white, {0.3, 0.3, 0.3, 1}},
        {{2, 0, 0, 0.25}, SRGBColor::black, {0.5, 0, 0, 1}}, // channels not clamped beforehand
        {{2, 0, 0, 0.75}, SRGBColor::black, {1, 0, 0, 1}},   // but the result is
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.color.alpha);
        expectNear(c.color.composited(c.background), c.expected, 1e-12);
    }
}

TEST(SRGBColorTest, DeltaEOKIsTheOKLabDistanceOfClampedColours) {
    EXPECT_NEAR(SRGBColor::deltaEOK(SRGBColor::black, SRGBColor::white), 1, 1e-6);
    EXPECT_EQ(SRGBColor::deltaEOK(SRGBColor::white, {2, 2, 2, 0}), 0);
    const SRGBColor red{1, 0, 0, 1};
    const SRGBColor orange{1, 0.5, 0, 1};
    EXPECT_NEAR(SRGBColor::deltaEOK(red, orange), red.oklab().distance(orange.oklab()), 1e-15);
    EXPECT_EQ(SRGBColor::deltaEOK(red, orange), SRGBColor::deltaEOK(orange, red));
}

TEST(SRGBColorTest, SRGBGamutTestOfDisplayP3Colours) {
    EXPECT_FALSE(SRGBColor::isInSRGBGamut(1, 0, 0));
    EXPECT_FALSE(SRGBColor::isInSRGBGamut(0, 1, 0));
    EXPECT_TRUE(SRGBColor::isInSRGBGamut(0, 0, 0));
    EXPECT_TRUE(SRGBColor::isInSRGBGamut(1, 1, 1));
    for (const SRGBColor& color : {SRGBColor{1, 0, 0, 1}, SRGBColor{0, 1, 0, 1},
                                   SRGBColor{0, 0, 1, 1}, SRGBColor{0.3, 0.9, 0.05, 1}}) {
        const auto p3 = color.displayP3();
        EXPECT_TRUE(SRGBColor::isInSRGBGamut(p3.red, p3.green, p3.blue)) << color.hex();
    }
}

TEST(SRGBColorTest, JSONRoundTripsValuesAsStored) {
    const SRGBColor color{1.25, -0.5, 0.125, 0.5};
    const auto json = color.toJSON();
    EXPECT_EQ(json, nlohmann::ordered_json::parse(
                        R"({"red":1.25,"green":-0.5,"blue":0.125,"alpha":0.5})"));
    EXPECT_EQ(decodeJSON<SRGBColor>(json), color);
    EXPECT_EQ(decodeJSONText<SRGBColor>(R"({"red":1,"green":0,"blue":0,"alpha":1,"name":"x"})"),
              (SRGBColor{1, 0, 0, 1}));

    const SRGBColor::HSL hsl{210, 1, 0.5588};
    EXPECT_EQ(hsl.toJSON(), nlohmann::ordered_json::parse(R"({"h":210,"s":1,"l":0.5588})"));
    EXPECT_EQ(decodeJSON<SRGBColor::HSL>(hsl.toJSON()), hsl);
}

TEST(SRGBColorTest, RejectsMalformedJSONNamingThePath) {
    const std::pair<const char*, const char*> colorCases[] = {
        {R"({"green":0,"blue":0,"alpha":1})", "$.red is missing"},
        {R"({"red":0,"green":0,"blue":0})", "$.alpha is missing"},
        {R"({"red":"1","green":0,"blue":0,"alpha":1})", "$.red must be a number"},
        {R"({"red":0,"green":true,"blue":0,"alpha":1})", "$.green must be a number"},
        {R"({"red":0,"green":0,"blue":null,"alpha":1})", "$.blue must not be null"},
        {R"("#FF0000")", "$ must be an object"},
    };
    const std::pair<const char*, const char*> hslCases[] = {
        {R"({"s":1,"l":0.5})", "$.h is missing"},
        {R"({"h":0,"s":"100%","l":0.5})", "$.s must be a number"},
        {R"([0,1,0.5])", "$ must be an object"},
    };
    const auto failureOf = [](auto decode) -> std::string {
        try {
            decode();
        } catch (const VornError& error) {
            EXPECT_EQ(error.code(), VornError::Code::invalidArgument);
            return error.message();
        }
        return "decoded without an error";
    };
    for (const auto& [json, message] : colorCases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(failureOf([json = json] { decodeJSONText<SRGBColor>(json); }), message);
    }
    for (const auto& [json, message] : hslCases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(failureOf([json = json] { decodeJSONText<SRGBColor::HSL>(json); }), message);
    }
}

struct SRGBColorSamples {
    using Value = SRGBColor;
    static std::vector<SRGBColor> distinct() {
        return {SRGBColor::white, SRGBColor{1, 1, 1, 0.5}, SRGBColor{1, 1, 0.999, 1},
                SRGBColor::black, SRGBColor{0, 0, 0, 0}};
    }
    static std::vector<std::pair<SRGBColor, SRGBColor>> alike() {
        return {{SRGBColor::white, SRGBColor{1, 1, 1, 1}}};
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(SRGBColor, ValueSemanticsTest, SRGBColorSamples);

struct HSLSamples {
    using Value = SRGBColor::HSL;
    static std::vector<SRGBColor::HSL> distinct() { return {{0, 1, 0.5}, {360, 1, 0.5}}; }
};
INSTANTIATE_TYPED_TEST_SUITE_P(HSL, ValueSemanticsTest, HSLSamples);

} // namespace
} // namespace vorn
