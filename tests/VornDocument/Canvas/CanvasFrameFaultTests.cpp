#include "VornDocument/Canvas/CanvasFrameFault.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vorn {
namespace {

TEST(CanvasFrameFaultTest, ReportsBorderAndEffectFaultsInOrder) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    using Faults = std::vector<CanvasFrameFault>;
    const CanvasFrameFault borderWidth{"canvas.border.width", "border width must be 0 or more"};
    struct Case {
        const char* name;
        std::optional<CanvasBorder> border;
        std::optional<EdgeEffect> effect;
        Faults faults;
    };
    const Case cases[] = {
        {"nothing", std::nullopt, std::nullopt, {}},
        {"defaults", CanvasBorder{0}, EdgeEffect::torn(), {}},
        {"negative zero", CanvasBorder{-0.0}, EdgeEffect::fade(), {}},
        {"negative border", CanvasBorder{-1}, std::nullopt, {borderWidth}},
        {"border not finite", CanvasBorder{nan}, std::nullopt, {borderWidth}},
        {"empty fade",
         CanvasBorder{-1},
         EdgeEffect::fade(EdgeSides{}, 0),
         {borderWidth,
          {"canvas.edgeEffect.sides", "a fade needs at least one side"},
          {"canvas.edgeEffect.width", "fade width must be positive"}}},
        {"empty torn edge",
         std::nullopt,
         EdgeEffect::torn(EdgeSides{}, nan),
         {{"canvas.edgeEffect.sides", "a torn edge needs at least one side"},
          {"canvas.edgeEffect.jaggedness", "jaggedness must be positive"}}},
        {"negative jaggedness",
         std::nullopt,
         EdgeEffect::torn(EdgeSides::all, -2),
         {{"canvas.edgeEffect.jaggedness", "jaggedness must be positive"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CanvasFrameFault::check(c.border, c.effect), c.faults);
    }
}

} // namespace
} // namespace vorn
