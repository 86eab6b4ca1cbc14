#include "VornDocument/Canvas/CanvasFrameFault.hpp"

#include <cmath>

namespace vorn {

namespace {

bool isPositiveFinite(double value) { return std::isfinite(value) && value > 0; }

} // namespace

std::vector<CanvasFrameFault> CanvasFrameFault::check(const std::optional<CanvasBorder>& border,
                                                      const std::optional<EdgeEffect>& edgeEffect) {
    std::vector<CanvasFrameFault> faults;
    if (border && !(std::isfinite(border->width) && border->width >= 0))
        faults.push_back({"canvas.border.width", "border width must be 0 or more"});
    if (!edgeEffect) return faults;
    if (const auto width = edgeEffect->width()) {
        if (edgeEffect->sides().isEmpty())
            faults.push_back({"canvas.edgeEffect.sides", "a fade needs at least one side"});
        if (!isPositiveFinite(*width))
            faults.push_back({"canvas.edgeEffect.width", "fade width must be positive"});
    }
    if (const auto jaggedness = edgeEffect->jaggedness()) {
        if (edgeEffect->sides().isEmpty())
            faults.push_back({"canvas.edgeEffect.sides", "a torn edge needs at least one side"});
        if (!isPositiveFinite(*jaggedness))
            faults.push_back({"canvas.edgeEffect.jaggedness", "jaggedness must be positive"});
    }
    return faults;
}

} // namespace vorn
