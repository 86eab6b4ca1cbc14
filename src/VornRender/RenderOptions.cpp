#include "VornRender/RenderTypes.hpp"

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
