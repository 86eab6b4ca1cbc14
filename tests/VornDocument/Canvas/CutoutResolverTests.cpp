#include "VornDocument/Canvas/CutoutResolver.hpp"

#include "Support/VornErrorExpectations.hpp"
#include "VornCore/VornError.hpp"
#include "VornDocument/Markup/VornAnchor.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace vorn {
namespace {

// Resolves text anchors from a table, explains itself, and hands out words and obstacles:
// everything a full resolver adopts.
class FullResolver final : public AnchorDiagnosing,
                           public TextWordProviding,
                           public TextObstacleProviding {
public:
    std::map<std::string, PixelRect> frames;
    std::optional<std::vector<TextWordBox>> words;
    std::vector<PixelRect> obstacles;

    PixelRect frame(const VornAnchor& anchor) const override {
        if (const auto* query = anchor.ocrQuery()) {
            if (const auto found = frames.find(query->text); found != frames.end())
                return found->second;
        }
        throw VornError(VornError::Code::anchorNotResolved, "no text matches the anchor",
                        "it was not recognised");
    }
    std::vector<std::string> warnings(const VornAnchor&) const override {
        return {"2 matches; the first one is used"};
    }
    std::optional<std::vector<TextWordBox>> textWordBoxes() const override { return words; }
    std::vector<PixelRect> textObstacles() const override { return obstacles; }
    std::vector<std::string> textObstacleLabels() const override { return {"label"}; }
};

// Only resolves; adopts none of the other protocols.
class PlainResolver final : public AnchorResolving {
public:
    PixelRect frame(const VornAnchor&) const override { return {1, 2, 3, 4}; }
};

// Columns 40 to 60 removed from a 100 by 100 image.
CutoutMap columnsCut() {
    return CutoutMap({Cutout{Cutout::Axis::vertical, 40, 60, Cutout::Edge::straight}}, {100, 100});
}

std::shared_ptr<FullResolver> fullResolver() {
    auto base = std::make_shared<FullResolver>();
    base->frames = {{"inside", {45, 10, 10, 5}},
                    {"straddles", {30, 10, 20, 5}},
                    {"after", {70, 10, 10, 5}},
                    {"seam", {50, 10, 0, 5}}};
    base->words =
        std::vector<TextWordBox>{{{10, 0, 10, 5}, 0}, {{45, 0, 10, 5}, 0}, {{70, 20, 10, 5}, 1}};
    base->obstacles = {{45, 0, 10, 5}, {70, 20, 10, 5}, {0, 0, 10, 5}};
    return base;
}

TEST(CutoutResolverTest, WithoutCutoutsEverythingIsTheBases) {
    const auto base = fullResolver();
    const CutoutResolver resolver(base, CutoutMap::identity({100, 100}));
    for (const auto& [text, frame] : base->frames)
        EXPECT_EQ(resolver.frame(VornAnchor::ocr(text)), frame) << text;
    EXPECT_EQ(resolver.textWordBoxes(), base->words);
    EXPECT_EQ(resolver.textObstacles(), base->obstacles);
}

TEST(CutoutResolverTest, MovesFramesIntoTheCutImage) {
    const CutoutResolver resolver(fullResolver(), columnsCut());
    const struct {
        const char* text;
        PixelRect expected;
    } cases[] = {
        {"straddles", {30, 10, 10, 5}}, // shortened by the part inside the band
        {"after", {50, 10, 10, 5}},     // moved back by the band
        {"seam", {40, 10, 0, 5}},       // a zero-width target inside the band sits on the seam
    };
    for (const auto& c : cases) EXPECT_EQ(resolver.frame(VornAnchor::ocr(c.text)), c.expected);
}

TEST(CutoutResolverTest, RefusesATargetThatWasCutAway) {
    const CutoutResolver resolver(fullResolver(), columnsCut());
    test::expectVornError(
        [&] { resolver.frame(VornAnchor::ocr("inside")); },
        VornError(
            VornError::Code::anchorNotResolved,
            "the anchor's target is inside a cut out strip, so it is no longer in the image"));
}

TEST(CutoutResolverTest, PassesTheBasesFailuresThroughUnchanged) {
    for (const auto& map : {columnsCut(), CutoutMap::identity({100, 100})}) {
        const CutoutResolver resolver(fullResolver(), map);
        test::expectVornError([&] { resolver.frame(VornAnchor::ocr("missing")); },
                              VornError(VornError::Code::anchorNotResolved,
                                        "no text matches the anchor", "it was not recognised"));
    }
}

TEST(CutoutResolverTest, DropsWordsAndObstaclesThatWereCutAway) {
    const CutoutResolver resolver(fullResolver(), columnsCut());
    EXPECT_EQ(resolver.textWordBoxes(),
              (std::vector<TextWordBox>{{{10, 0, 10, 5}, 0}, {{50, 20, 10, 5}, 1}}));
    EXPECT_EQ(resolver.textObstacles(), (std::vector<PixelRect>{{50, 20, 10, 5}, {0, 0, 10, 5}}));
    EXPECT_TRUE(resolver.textObstacleLabels().empty());
}

TEST(CutoutResolverTest, OffersNoWordsWhenTheBaseHasNone) {
    auto empty = fullResolver();
    empty->words = std::vector<TextWordBox>{};
    EXPECT_EQ(CutoutResolver(empty, columnsCut()).textWordBoxes(), std::nullopt);

    const CutoutResolver plain(std::make_shared<PlainResolver>(), columnsCut());
    EXPECT_EQ(plain.textWordBoxes(), std::nullopt);
    EXPECT_TRUE(plain.textObstacles().empty());
    EXPECT_TRUE(plain.warnings(VornAnchor::ocr("x")).empty());
}

TEST(CutoutResolverTest, PassesTheBasesExplanationsOn) {
    const CutoutResolver resolver(fullResolver(), columnsCut());
    EXPECT_EQ(resolver.warnings(VornAnchor::ocr("inside")),
              std::vector<std::string>{"2 matches; the first one is used"});
}

} // namespace
} // namespace vorn
