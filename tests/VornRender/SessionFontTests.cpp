#include "VornRender/RenderSession.hpp"

#include "RenderFixtures.hpp"
#include "VornRender/FontResolver.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

struct FontSessionFixture {
    FontSessionFixture()
        : context(60, 40),
          session(context, test::documentOf(60, 40, {}), test::testPicture(60, 40), nullptr,
                  RenderOptions::defaults(), RenderLayout::make({0, 0, 60, 40}, 0, 1, {60, 40}, 1),
                  platform::ColorSpaceName::sRGB, 1, 1, {}) {}
    platform::GraphicsContext context;
    RenderSession session;
};

ResolvedStyle styleIn(std::string family, double size, FontWeight weight) {
    ResolvedStyle style;
    style.font = std::move(family);
    style.size = size;
    style.weight = weight;
    return style;
}

const Item label("label-1", ItemText{Position::at(5, 5), "Hi"});

TEST(SessionFontTest, ResolvesTheStylesFamilyAtItsSizeOrTheOneAskedFor) {
    FontSessionFixture f;
    const auto style = styleIn("SF Mono", 24, FontWeight::bold);
    EXPECT_EQ(
        f.session.font(style, label),
        FontResolver::systemFont(FontResolver::SystemDesign::monospaced, 24, FontWeight::bold));
    EXPECT_EQ(f.session.font(style, label, 9).size, 9);
    EXPECT_TRUE(f.session.warnings().empty());
}

TEST(SessionFontTest, WarnsOnEveryLookupOfAMissingFamily) {
    FontSessionFixture f;
    const auto style = styleIn("Brand Sans Nowhere", 16, FontWeight::regular);
    const auto font = f.session.font(style, label);
    f.session.font(style, label, 30);
    EXPECT_EQ(font, FontResolver::systemFont(FontResolver::SystemDesign::standard, 16,
                                             FontWeight::regular));
    const RenderWarning expected{
        "font_fallback", "label-1",
        "font family 'Brand Sans Nowhere' is not installed; using the system font"};
    EXPECT_EQ(f.session.warnings(), (std::vector<RenderWarning>{expected, expected}));
}

} // namespace
} // namespace vorn
