#include "VornCapture/CapturePlan.hpp"

#include "VornCapture/CaptureGeometry.hpp"
#include "VornCapture/CaptureScene.hpp"
#include "VornCapture/CleanDeskFilterRules.hpp"

#include <algorithm>

namespace vorn {

void CompositePlan::applyCleanDesk(const std::set<CleanDeskItem>& items,
                                   const CaptureScene& scene) {
    if (items.empty()) return;
    cleanDesk = items;
    frontmostProcessID = scene.frontmostProcessID();
    const auto filter = CleanDeskFilterRules::apply(items, exclusion, scene).filter;
    const std::set<std::uint32_t> alreadyMasked(maskedWindowIDs.begin(), maskedWindowIDs.end());
    std::vector<std::uint32_t> added;
    for (const auto& window : scene.windows) {
        if (!window.isOnScreen || alreadyMasked.contains(window.id)) continue;
        if (!CaptureGeometry::intersection(window.frame, screenRect)) continue;
        if (filter.hides(window.id, window.processID)) added.push_back(window.id);
    }
    maskedWindowIDs.insert(maskedWindowIDs.end(), added.begin(), added.end());
}

bool CompositePlan::isSingleNativeSlice() const {
    return slices.size() == 1 && slices.front().capturePixelSize == canvasSize;
}

} // namespace vorn
