#include "VornDocument/Canvas/BeautifyLook.hpp"
#include "VornDocument/Canvas/BeautifySpec.hpp"

#include <gtest/gtest.h>

#include <map>
#include <unordered_set>
#include <utility>

namespace vorn {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Logos by (id, dark); records every question asked.
class FakeBrand : public BrandAssetResolving {
public:
    std::map<std::pair<std::string, bool>, Bytes> logos;
    mutable std::vector<std::pair<std::string, bool>> asked;

    std::optional<Bytes> logoPNG(const std::string& id, bool dark) const override {
        asked.emplace_back(id, dark);
        const auto found = logos.find({id, dark});
        if (found == logos.end()) return std::nullopt;
        return found->second;
    }
};

Document captureDocument() {
    DocumentCanvas canvas{.width = 400, .height = 300, .scale = 2};
    canvas.watermark = CanvasWatermark(CanvasWatermark::Parameters{.text = "old"});
    return Document(canvas);
}

BeautifyLook lookWith(std::optional<std::string> text, std::optional<std::string> logo) {
    BeautifyLook look = BeautifyLook::standard();
    look.trimsTransparentEdges = false;
    look.balance = false;
    LookWatermark watermark;
    watermark.text = std::move(text);
    watermark.logo = std::move(logo);
    look.watermark = watermark;
    return look;
}

TEST(BeautifyLookApplicationTest, WritesTheFrameIntoTheDocument) {
    BeautifyLook look = BeautifyLook::standard();
    Document document = captureDocument();
    document.items.push_back(Item("r1", ItemRectangle{Region::rect(10, 10, 20, 20)}));
    const Document framed =
        look.applied(document, BeautifyAnalysis{.opaqueBounds = PixelRect{20, 10, 300, 200}});
    EXPECT_EQ(framed.crop, (PixelRect{20, 10, 300, 200}));
    EXPECT_EQ(framed.canvas.cornerRadius, 24); // 12 points at scale 2
    EXPECT_TRUE(framed.canvas.shadow);
    EXPECT_FALSE(framed.canvas.watermark); // the standard look has none
    EXPECT_EQ(framed.items, document.items);
    EXPECT_EQ(framed.canvas.width, 400);
}

TEST(BeautifyLookApplicationTest, FetchesTheBrandLogoLightAndDark) {
    FakeBrand lightOnly;
    lightOnly.logos[{"acme", false}] = {1, 2, 3};
    FakeBrand both = lightOnly;
    both.logos[{"acme", true}] = {4, 5};

    const auto logoOnly = lookWith(std::nullopt, "brand:acme");
    const auto light = logoOnly.applying(captureDocument(), {}, &lightOnly);
    EXPECT_EQ(light.assets, (std::map<std::string, Bytes>{{"watermark-acme.png", {1, 2, 3}}}));
    ASSERT_TRUE(light.document.canvas.watermark);
    EXPECT_EQ(light.document.canvas.watermark->image, "assets/watermark-acme.png");
    EXPECT_EQ(light.document.canvas.watermark->imageDark, std::nullopt);
    EXPECT_TRUE(light.warnings.empty());

    const auto dark = logoOnly.applying(captureDocument(), {}, &both);
    EXPECT_EQ(dark.assets.size(), 2u);
    EXPECT_EQ(dark.assets.at("watermark-acme-dark.png"), (Bytes{4, 5}));
    EXPECT_EQ(dark.document.canvas.watermark->imageDark, "assets/watermark-acme-dark.png");
    EXPECT_EQ(both.asked,
              (std::vector<std::pair<std::string, bool>>{{"acme", false}, {"acme", true}}));
    // The same look applied again names the same files.
    EXPECT_EQ(logoOnly.applying(captureDocument(), {}, &both), dark);
    EXPECT_EQ(
        std::hash<BeautifyLook::Application>{}(logoOnly.applying(captureDocument(), {}, &both)),
        std::hash<BeautifyLook::Application>{}(dark));
}

TEST(BeautifyLookApplicationTest, MissingLogosKeepTheRestOfTheWatermark) {
    FakeBrand darkOnly;
    darkOnly.logos[{"acme", true}] = {9};
    const struct {
        const char* name;
        BeautifyLook look;
        const BrandAssetResolving* brand;
        std::optional<std::string> text; // the watermark's text, absent: no watermark at all
        std::vector<std::string> warnings;
    } cases[] = {
        {"no watermark in the look",
         [] {
             auto l = lookWith(std::nullopt, std::nullopt);
             l.watermark.reset();
             return l;
         }(),
         &darkOnly,
         std::nullopt,
         {}},
        {"text and logo without a brand",
         lookWith("Acme", "brand:acme"),
         nullptr,
         "Acme",
         {"watermark_missing_logo"}},
        {"logo only without a brand",
         lookWith(std::nullopt, "brand:acme"),
         nullptr,
         std::nullopt,
         {"watermark_missing_logo"}},
        {"blank text, missing logo",
         lookWith(" \n ", "brand:acme"),
         nullptr,
         std::nullopt,
         {"watermark_missing_logo"}},
        {"an empty brand id", lookWith("Acme", "brand:"), &darkOnly, "Acme", {}},
        {"not a brand logo", lookWith("Acme", "logo.png"), &darkOnly, "Acme", {}},
        {"only a dark variant",
         lookWith("Acme", "brand:acme"),
         &darkOnly,
         "Acme",
         {"watermark_missing_logo"}},
    };
    for (const auto& c : cases) {
        darkOnly.asked.clear();
        const auto application = c.look.applying(captureDocument(), {}, c.brand);
        EXPECT_TRUE(application.assets.empty()) << c.name;
        EXPECT_EQ(application.warnings, c.warnings) << c.name;
        const auto& watermark = application.document.canvas.watermark;
        EXPECT_EQ(watermark.has_value(), c.text.has_value()) << c.name;
        if (watermark) {
            EXPECT_EQ(watermark->text, c.text) << c.name;
            EXPECT_EQ(watermark->image, std::nullopt) << c.name;
        }
        // The dark variant is never asked for without a light one.
        for (const auto& question : darkOnly.asked) EXPECT_FALSE(question.second) << c.name;
    }
    EXPECT_EQ(BeautifyLook::missingLogoWarning, "watermark_missing_logo");
}

TEST(BeautifyLookApplicationTest, ARequestAppliesItsLookWithTheBrandAndThenItsOwnChoices) {
    FakeBrand brand;
    brand.logos[{"acme", false}] = Bytes{1, 2, 3};
    const BeautifySpec request =
        BeautifySpec(BeautifySpec::Parameters{}).resolving(lookWith("hello", "brand:acme"));
    const auto application = request.applying(captureDocument(), {}, &brand);
    EXPECT_EQ(application.assets.size(), 1u);
    EXPECT_TRUE(application.warnings.empty());
    ASSERT_TRUE(application.document.canvas.watermark);
    EXPECT_EQ(application.document, request.base->applying(captureDocument(), {}, &brand).document);

    const BeautifySpec disabled(false);
    const auto untouched = disabled.applying(captureDocument(), {}, &brand);
    EXPECT_EQ(untouched.document, captureDocument());
    EXPECT_TRUE(untouched.assets.empty());
    EXPECT_TRUE(untouched.warnings.empty());
}

} // namespace
} // namespace vorn
