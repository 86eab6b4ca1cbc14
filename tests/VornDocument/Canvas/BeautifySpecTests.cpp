#include "VornDocument/Canvas/BeautifySpec.hpp"

#include "Support/ValueSemantics.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace vorn {
namespace {

using ShadowChoice = BeautifySpec::ShadowChoice;
using Parameters = BeautifySpec::Parameters;

constexpr double inf = std::numeric_limits<double>::infinity();
const RGBAColor red{255, 0, 0, 255};

BeautifyFrame frame(double scale = 1) {
    BeautifyFrame out;
    out.width = 400;
    out.height = 300;
    out.scale = scale;
    return out;
}

BeautifyLook savedLook() {
    BeautifyLook look = BeautifyLook::standard();
    look.name = "Saved";
    look.padding = 40;
    look.shadowRadius = 0;
    look.size = CanvasSize(CanvasSize::Pixels{1600, 900});
    look.mark = CanvasMark{};
    look.trimsTransparentEdges = false;
    look.watermark = LookWatermark();
    look.watermark->text = "mine";
    look.subject = SubjectChoice::color;
    return look;
}

TEST(BeautifySpecTest, WorksOutWhatARequestStates) {
    EXPECT_TRUE(BeautifySpec(true).given.empty());
    const BeautifySpec spec(Parameters{.padding = 4,
                                       .shadow = ShadowChoice::none(),
                                       .balance = true,
                                       .match = true,
                                       .lookName = "x",
                                       .insetColor = red,
                                       .grain = 0.1});
    EXPECT_EQ(spec.given, (std::set<std::string>{"background", "padding", "shadow", "grain"}));
    EXPECT_EQ(BeautifySpec(Parameters{.padding = 4, .given = std::set<std::string>{}}).given,
              std::set<std::string>{});
    EXPECT_EQ(BeautifySpec(Parameters{.removesBackground = true}).given,
              std::set<std::string>{"background"});
}

TEST(BeautifySpecTest, WithoutABaseStartsFromTheStandardLookUnbalanced) {
    const auto look = BeautifySpec(true).look(2);
    auto expected = BeautifyLook::standard();
    expected.balance = false;
    EXPECT_EQ(look, expected);
    EXPECT_TRUE(BeautifySpec(true).trims());
    EXPECT_TRUE(BeautifySpec(true).needsAnalysis());
}

TEST(BeautifySpecTest, KeepsOrResetsTheBaseLooksPadding) {
    const auto base = savedLook();
    EXPECT_EQ(BeautifySpec(true).resolving(base).look(2).padding, 40);
    const BeautifySpec automatic(Parameters{.given = std::set<std::string>{"padding"}});
    EXPECT_EQ(automatic.resolving(base).look(2).padding, std::nullopt);
    const BeautifySpec sixty(Parameters{.padding = 60});
    EXPECT_EQ(sixty.resolving(base).look(2).padding, 30);
    EXPECT_EQ(sixty.resolving(base).applied(frame(2), BeautifyAnalysis{}).padding, 60);
    EXPECT_EQ(BeautifySpec(Parameters{.padding = -5}).look(1).padding, 0);
}

TEST(BeautifySpecTest, ChoosesTheShadow) {
    const auto base = savedLook(); // without a shadow
    const BeautifySpec named(Parameters{.given = std::set<std::string>{"shadow"}});
    EXPECT_EQ(named.resolving(base).look(1).shadowRadius, 28);
    EXPECT_EQ(BeautifySpec(true).resolving(base).look(1).shadowRadius, 0);
    EXPECT_EQ(BeautifySpec(Parameters{.shadow = ShadowChoice::radius(12)}).look(2).shadowRadius, 6);
    EXPECT_EQ(BeautifySpec(Parameters{.shadow = ShadowChoice::none()}).look(2).shadowRadius, 0);

    const Shadow custom{red, 10, 1, 2};
    const BeautifySpec customShadow(Parameters{.shadow = ShadowChoice::custom(custom)});
    for (double scale : {1.0, 3.0})
        EXPECT_EQ(customShadow.applied(frame(scale), BeautifyAnalysis{}).shadow, custom);
}

TEST(BeautifySpecTest, OverridesSizeMarkAndUpscaling) {
    const auto base = savedLook();
    const auto upscaled = BeautifySpec(Parameters{.upscale = true}).resolving(base).look(1);
    ASSERT_TRUE(upscaled.size);
    EXPECT_TRUE(upscaled.size->allowsUpscale);
    EXPECT_EQ(upscaled.size->target, base.size->target);

    const BeautifySpec noSize(Parameters{.given = std::set<std::string>{"size", "mark"}});
    EXPECT_EQ(noSize.resolving(base).look(1).size, std::nullopt);
    EXPECT_EQ(noSize.resolving(base).look(1).mark, std::nullopt);
    EXPECT_EQ(BeautifySpec(true).resolving(base).look(1).mark, base.mark);

    const auto square =
        BeautifySpec(Parameters{.size = CanvasSize(CanvasSize::Preset::square), .upscale = true})
            .look(1);
    EXPECT_EQ(square.size, CanvasSize(CanvasSize::Preset::square, true));
    EXPECT_EQ(BeautifySpec(Parameters{.upscale = true}).look(1).size, std::nullopt);
}

TEST(BeautifySpecTest, LimitsGrainAndInset) {
    EXPECT_EQ(BeautifySpec(Parameters{.grain = 0.5}).look(1).grain, 0.2);
    EXPECT_EQ(BeautifySpec(Parameters{.grain = inf}).look(1).grain, 0);
    EXPECT_EQ(BeautifySpec(Parameters{.inset = 8}).look(2).inset, 4);
    EXPECT_EQ(BeautifySpec(Parameters{.inset = inf}).look(2).inset, 0);
    const BeautifySpec coloured(Parameters{.inset = 8, .insetColor = red});
    EXPECT_EQ(coloured.applied(frame(2), BeautifyAnalysis{}).inset, (CanvasInset{8, red}));
    EXPECT_EQ(
        BeautifySpec(Parameters{.insetColor = red}).applied(frame(), BeautifyAnalysis{}).inset,
        std::nullopt);
}

TEST(BeautifySpecTest, ChoosesBackgrounds) {
    const auto solid = CanvasBackground::solid(red);
    EXPECT_EQ(BeautifySpec(Parameters{.background = solid}).look(1).background, solid);
    const auto removed = BeautifySpec(Parameters{.removesBackground = true, .match = true}).look(1);
    EXPECT_EQ(removed.background, std::nullopt);
    EXPECT_FALSE(removed.matchesBackground);
    const auto matched = BeautifySpec(Parameters{.background = solid, .match = true}).look(1);
    EXPECT_TRUE(matched.matchesBackground);
    EXPECT_EQ(matched.background, BeautifyLook::standard().background);
}

TEST(BeautifySpecTest, HandlesWatermarksAndSubjects) {
    const auto base = savedLook();
    EXPECT_EQ(BeautifySpec(true).resolving(base).look(1).watermark, base.watermark);
    EXPECT_EQ(BeautifySpec(Parameters{.watermark = WatermarkChoice::off()})
                  .resolving(base)
                  .look(1)
                  .watermark,
              std::nullopt);
    EXPECT_EQ(BeautifySpec(Parameters{.watermark = WatermarkChoice::brand()})
                  .resolving(base)
                  .look(1)
                  .watermark,
              base.watermark);

    CanvasWatermark custom;
    custom.text = "custom";
    const BeautifySpec customMark(Parameters{.watermark = WatermarkChoice::custom(custom)});
    EXPECT_EQ(customMark.resolving(base).applied(frame(), BeautifyAnalysis{}).watermark, custom);

    const auto request = BeautifySpec(true).resolving(base).subjectRequest();
    ASSERT_TRUE(request);
    EXPECT_TRUE(request->isEnabled);
    EXPECT_EQ(request->method, SubjectChoice::color);
    EXPECT_TRUE(request->trim);
    EXPECT_EQ(request->edge, std::nullopt);
    EXPECT_EQ(
        BeautifySpec(Parameters{.subject = SubjectRequest::off()}).resolving(base).subjectRequest(),
        std::nullopt);
    EXPECT_EQ(
        BeautifySpec(Parameters{.subject = SubjectRequest::off()}).resolving(base).look(1).subject,
        std::nullopt);
    EXPECT_EQ(BeautifySpec(false).resolving(base).subjectRequest(), std::nullopt);
}

TEST(BeautifySpecTest, TrimsByRequestThenBaseThenDefault) {
    const auto base = savedLook(); // does not trim
    EXPECT_FALSE(BeautifySpec(true).resolving(base).trims());
    EXPECT_FALSE(BeautifySpec(true).resolving(base).look(1).trimsTransparentEdges);
    EXPECT_TRUE(BeautifySpec(Parameters{.trim = true}).resolving(base).trims());
    EXPECT_FALSE(BeautifySpec(false).trims());
    EXPECT_FALSE(BeautifySpec(false).needsAnalysis());
    EXPECT_FALSE(BeautifySpec(Parameters{.trim = false}).needsAnalysis());
    EXPECT_TRUE(BeautifySpec(Parameters{.trim = false, .balance = true}).needsAnalysis());
}

TEST(BeautifySpecTest, ADisabledRequestChangesNothing) {
    auto before = frame(2);
    before.crop = PixelRect{1, 2, 3, 4};
    before.shadow = Shadow{red, 1, 1, 1};
    const BeautifySpec disabled(Parameters{.isEnabled = false, .padding = 60});
    EXPECT_EQ(disabled.applied(before, BeautifyAnalysis{.opaqueBounds = PixelRect{0, 0, 5, 5}}),
              before);
}

struct BeautifySpecSamples {
    using Value = BeautifySpec;
    static std::vector<BeautifySpec> distinct() {
        return {BeautifySpec(true), BeautifySpec(false), BeautifySpec(true).resolving(savedLook()),
                BeautifySpec(Parameters{.shadow = ShadowChoice::radius(3)})};
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(BeautifySpec, ValueSemanticsTest, BeautifySpecSamples);

} // namespace
} // namespace vorn
