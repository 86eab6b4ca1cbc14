#include "VornDocument/Canvas/CanvasSize.hpp"

#include "Support/ValueSemantics.hpp"
#include "VornDocument/ReadFailure.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace vorn {
namespace {

using Aspect = CanvasSize::Aspect;
using Pixels = CanvasSize::Pixels;
using Preset = CanvasSize::Preset;

const std::string knownNames =
    "16:9, 4:3, 1:1, x-post, linkedin, instagram, app-store, x-header, linkedin-square, "
    "instagram-portrait, story, threads, bluesky, youtube-thumbnail, og, product-hunt, "
    "app-store-2560, app-store-1440, app-store-1280, slide, slide-4x3, 4:5, 9:16, 3:2";

CanvasSize read(std::string_view json, bool lenient) {
    return readDocumentJSON<CanvasSize>(json, lenient);
}

TEST(CanvasSizeTest, PresetsCarryTheirNamesAndTargets) {
    EXPECT_EQ(Preset::allCases.front(), Preset::wide);
    EXPECT_EQ(Preset::allCases.back(), Preset::appStore);
    EXPECT_EQ(Preset(Preset::xPost).rawValue(), "x-post");
    EXPECT_EQ(Preset(Preset::xPost).name(), "X/Twitter post");
    EXPECT_EQ(Preset(Preset::linkedIn).target(), CanvasSize::Target(Pixels{1200, 627}));
    EXPECT_EQ(Preset(Preset::standard).target(), CanvasSize::Target(Aspect{4, 3}));
    EXPECT_EQ(Preset::aliases().size(), 20u);
    EXPECT_EQ(Preset::fromRawValue("app-store"), Preset::appStore);
    EXPECT_EQ(Preset::fromRawValue("App-Store"), std::nullopt);
}

TEST(CanvasSizeTest, ResolvesPresetNamesLoosely) {
    const std::pair<const char*, std::optional<Preset>> cases[] = {
        {"Twitter Post", Preset::xPost},
        {"TWITTER_POST", Preset::xPost},
        {" twitter-post\t", Preset::xPost},
        {"\u00A0x-post\u3000", Preset::xPost}, // Unicode space separators trim too
        {"16x9", Preset::wide},
        {"INSTAGRAM", Preset::instagram},
        {"mac app store", Preset::appStore},
        {"twitter\npost", std::nullopt}, // a line break is not a space
        {"\ntwitter", std::nullopt},
        {"youtube", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Preset::resolve(name), expected);
    }
}

TEST(CanvasSizeTest, FindsItsPresetByExactTargetOnly) {
    EXPECT_EQ(CanvasSize(Aspect{16, 9}).preset(), Preset::wide);
    EXPECT_EQ(CanvasSize(Aspect{32, 18}).preset(), std::nullopt);
    EXPECT_EQ(CanvasSize(Pixels{1600, 900}, true).preset(), Preset::xPost);
    EXPECT_EQ(CanvasSize(Pixels{1080, 1350}).preset(), std::nullopt);
}

TEST(CanvasSizeTest, ValidityBoundsBothKinds) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::pair<CanvasSize, bool> cases[] = {
        {CanvasSize(Pixels{1, 1}), true},    {CanvasSize(Pixels{32768, 32768}), true},
        {CanvasSize(Pixels{0, 900}), false}, {CanvasSize(Pixels{32769, 10}), false},
        {CanvasSize(Pixels{-5, 10}), false}, {CanvasSize(Aspect{1, 100}), true},
        {CanvasSize(Aspect{1, 101}), false}, {CanvasSize(Aspect{0.5, 0.25}), true},
        {CanvasSize(Aspect{16, 0}), false},  {CanvasSize(Aspect{-16, 9}), false},
        {CanvasSize(Aspect{inf, 1}), false}, {CanvasSize(Aspect{std::nan(""), 1}), false},
    };
    for (const auto& [size, valid] : cases) {
        SCOPED_TRACE(size.text());
        EXPECT_EQ(size.isValid(), valid);
    }
}

TEST(CanvasSizeTest, WritesTextAndNumbers) {
    EXPECT_EQ(CanvasSize(Aspect{16, 9}).text(), "16:9");
    EXPECT_EQ(CanvasSize(Aspect{1.5, 1}).text(), "1.5:1");
    EXPECT_EQ(CanvasSize(Pixels{1600, 900}).text(), "1600x900");
    EXPECT_EQ(CanvasSize::format(16), "16");
    EXPECT_EQ(CanvasSize::format(-0.0), "0");
    EXPECT_EQ(CanvasSize::format(999999999), "999999999");
    EXPECT_EQ(CanvasSize::format(1e20), "1e+20");
    EXPECT_EQ(CanvasSize::format(0.1), "0.1");
}

TEST(CanvasSizeTest, ParsesNamesAspectsAndPixels) {
    const std::pair<const char*, std::optional<CanvasSize>> cases[] = {
        {"16:9", CanvasSize(Aspect{16, 9})},
        {"16x9", CanvasSize(Aspect{16, 9})},
        {"Wide", CanvasSize(Aspect{16, 9})},
        {"widescreen", CanvasSize(Aspect{16, 9})},
        {"32:18", CanvasSize(Aspect{32, 18})},
        {"16/9", CanvasSize(Aspect{16, 9})},
        {"16::9", CanvasSize(Aspect{16, 9})},
        {" 2.5 : 1 ", CanvasSize(Aspect{2.5, 1})},
        {"1:100", CanvasSize(Aspect{1, 100})},
        {"1600x900", CanvasSize(Pixels{1600, 900})},
        {"1600 \u00D7 900", CanvasSize(Pixels{1600, 900})},
        {"1600*900", CanvasSize(Pixels{1600, 900})},
        {"1600X900", CanvasSize(Pixels{1600, 900})},
        {"X", CanvasSize(Pixels{1600, 900})},
        {"+1080x1350", CanvasSize(Pixels{1080, 1350})},
        {"32768x32768", CanvasSize(Pixels{32768, 32768})},
        // Through the catalogue.
        {"instagram portrait", CanvasSize(Pixels{1080, 1350})},
        {"4:5", CanvasSize(Aspect{4, 5})},
        {"Story / Reel", CanvasSize(Pixels{1080, 1920})},
        // Two numbers decide an aspect; the pixel separators are not tried.
        {"16:0", std::nullopt},
        {"0:9", std::nullopt},
        {"1:101", std::nullopt},
        {"inf:1", std::nullopt},
        {"nan:1", std::nullopt},
        {"0x900", std::nullopt},
        {"32769x10", std::nullopt},
        {"-5x10", std::nullopt},
        {"16:9:1", std::nullopt}, // three pieces, then no pixel reading either
        {"1.5x2", std::nullopt},
        {"0x10x20", std::nullopt},
        {"99999999999999999999x2", std::nullopt},
        {"", std::nullopt},
        {"sunset", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(CanvasSize::parse(text), expected);
    }
}

TEST(CanvasSizeTest, RefusalListsEveryNameAndSuggestsOne) {
    const std::string tail = "; use a named size (" + knownNames +
                             "), an aspect such as \"3:2\" or a pixel size such as \"1600x900\"";
    EXPECT_EQ(CanvasSize::unknownMessage("instagam"),
              "unknown size 'instagam' (did you mean 'instagram'?)" + tail);
    EXPECT_EQ(CanvasSize::unknownMessage("sunset"), "unknown size 'sunset'" + tail);
}

TEST(CanvasSizeTest, WritesAPresetNameWhereOneFits) {
    const std::pair<CanvasSize, nlohmann::ordered_json> cases[] = {
        {CanvasSize(Aspect{16, 9}), {{"preset", "16:9"}}},
        {CanvasSize(Aspect{32, 18}), {{"aspect", "32:18"}}},
        {CanvasSize(Aspect{3, 2}), {{"aspect", "3:2"}}},
        {CanvasSize(Pixels{1600, 900}), {{"preset", "x-post"}}},
        {CanvasSize(Pixels{1600, 900}, true), {{"preset", "x-post"}, {"upscale", true}}},
        {CanvasSize(Pixels{1080, 1350}), {{"width", 1080}, {"height", 1350}}},
        {CanvasSize(Pixels{1080, 1350}, true),
         {{"width", 1080}, {"height", 1350}, {"upscale", true}}},
    };
    for (const auto& [size, json] : cases) {
        SCOPED_TRACE(size.text());
        EXPECT_EQ(size.toJSON(), json);
        EXPECT_EQ(read(size.toJSON().dump(), false), size);
        EXPECT_EQ(read(size.toJSON().dump(), true), size);
    }
}

TEST(CanvasSizeTest, ReadsTheObjectForm) {
    const std::tuple<const char*, bool, CanvasSize> cases[] = {
        {R"({"preset": "instagram"})", false, CanvasSize(Preset::instagram)},
        {R"({"preset": "Instagram"})", true, CanvasSize(Preset::instagram)},
        {R"({"preset": "wide"})", true, CanvasSize(Preset::wide)},
        {R"({"preset": "youtube", "upscale": true})", true, CanvasSize(Pixels{1280, 720}, true)},
        {R"({"preset": "16:9", "aspect": "nonsense"})", false, CanvasSize(Preset::wide)},
        {R"({"aspect": "wide"})", false, CanvasSize(Preset::wide)},
        {R"({"aspect": "3:2"})", false, CanvasSize(Aspect{3, 2})},
        {R"({"aspect": "4:5", "upscale": false})", true, CanvasSize(Aspect{4, 5})},
        {R"({"width": 1080, "height": 1350, "upscale": true})", false,
         CanvasSize(Pixels{1080, 1350}, true)},
        {R"({"width": 1080, "height": 1350, "extra": 1})", false, CanvasSize(Pixels{1080, 1350})},
        {R"({"preset": null, "width": 10, "height": 20})", false, CanvasSize(Pixels{10, 20})},
    };
    for (const auto& [json, lenient, expected] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(read(json, lenient), expected);
    }
}

TEST(CanvasSizeTest, LenientReadingTakesShortForms) {
    EXPECT_EQ(read(R"("16x9")", true), CanvasSize(Preset::wide));
    EXPECT_EQ(read(R"("1600 × 900")", true), CanvasSize(Preset::xPost));
    EXPECT_EQ(read("[1200, 627]", true), CanvasSize(Preset::linkedIn));
    EXPECT_EQ(read("[1200, 627]", true).toJSON(), nlohmann::ordered_json({{"preset", "linkedin"}}));
}

TEST(CanvasSizeTest, RefusesMalformedSizes) {
    const std::string tail = "; use a named size (" + knownNames +
                             "), an aspect such as \"3:2\" or a pixel size such as \"1600x900\"";
    const std::tuple<const char*, bool, std::string> cases[] = {
        {R"({"preset": "Instagram"})", false,
         "at preset: unknown size 'Instagram' (did you mean 'instagram'?)" + tail},
        {R"({"preset": "wide"})", false, "at preset: unknown size 'wide'" + tail},
        {R"({"preset": "sunset"})", true, "at preset: unknown size 'sunset'" + tail},
        {R"("sunset")", true, "at (root): unknown size 'sunset'" + tail},
        {R"("1:101")", true, "at (root): unknown size '1:101'" + tail},
        {R"({"aspect": "1600x900"})", false,
         "at aspect: aspect is \"width:height\", such as \"16:9\"; got \"1600x900\""},
        {R"({"aspect": "1:0"})", true,
         "at aspect: aspect is \"width:height\", such as \"16:9\"; got \"1:0\""},
        {R"({"width": 0, "height": 900})", false,
         "at (root): size 0x900 is not usable: sides must be positive (pixel sizes at most "
         "32768)"},
        {R"({"width": 40000, "height": 900})", true,
         "at (root): size 40000x900 is not usable: sides must be positive (pixel sizes at most "
         "32768)"},
        {"[0, 627]", true,
         "at (root): size 0x627 is not usable: sides must be positive (pixel sizes at most "
         "32768)"},
        {R"({"width": 1080})", false, "at height: required field 'height' is missing"},
        {R"({"width": 1080, "height": 1350, "upscale": 1})", false,
         "at upscale: expected a boolean but found a number instead"},
        {R"({"wdth": 1080, "height": 1350})", true,
         "at (root): unknown field 'wdth' for size (did you mean 'width' for 'wdth'?); allowed: "
         "aspect, height, preset, upscale, width"},
        // Short forms are lenient only, and other short forms fall through to the object form.
        {R"("16:9")", false, "at (root): expected an object but found a string instead"},
        {"[1200, 627]", false, "at (root): expected an object but found an array instead"},
        {"[1200]", true, "at (root): expected an object but found an array instead"},
        {"[1, 2, 3]", true, "at (root): expected an object but found an array instead"},
        {"[18446744073709551615, 2]", true,
         "at (root): expected an object but found an array instead"},
        {"12", true, "at (root): expected an object but found a number instead"},
    };
    for (const auto& [json, lenient, message] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(documentReadFailure<CanvasSize>(json, lenient), "invalid document: " + message);
    }
}

// A preset is the aspect it names; pixels are no aspect, and a fixed size is another size.
struct CanvasSizeSamples {
    using Value = CanvasSize;
    static std::vector<CanvasSize> distinct() {
        return {CanvasSize(Pixels{16, 9}), CanvasSize(Aspect{16, 9}),
                CanvasSize(Pixels{16, 9}, true)};
    }
    static std::vector<std::pair<CanvasSize, CanvasSize>> alike() {
        return {{CanvasSize(Aspect{0.0, 1}), CanvasSize(Aspect{-0.0, 1})},
                {CanvasSize(Preset::wide), CanvasSize(Aspect{16, 9})}};
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(CanvasSize, ValueSemanticsTest, CanvasSizeSamples);

} // namespace
} // namespace vorn
