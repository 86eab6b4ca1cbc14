#include "VornRender/RenderTypes.hpp"

#include "VornCore/Hashing.hpp"

namespace vorn {

const RenderOptions& RenderOptions::defaults() {
    static const RenderOptions options;
    return options;
}

const RenderOptions& RenderOptions::editor() {
    // The editor shows the whole image with its items: no crop, no frame.
    static const RenderOptions options = [] {
        RenderOptions o;
        o.appliesCrop = false;
        o.drawsFrame = false;
        return o;
    }();
    return options;
}

} // namespace vorn

std::size_t std::hash<vorn::WatermarkTextStyle>::operator()(
    const vorn::WatermarkTextStyle& style) const noexcept {
    return vorn::hashValues(style.family, style.weight, style.themeColor);
}
