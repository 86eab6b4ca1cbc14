#pragma once

#include "VornCapture/CapturePlan.hpp"
#include "VornCapture/CaptureRequest.hpp"
#include "VornCapture/CaptureScene.hpp"
#include "VornCore/Capture/CaptureMetadata.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace vorn {

// Decides how a still capture is taken before any pixel is read. Pure, any thread; every
// failure is a VornError.
namespace CapturePlanner {

CapturePlan plan(const CaptureRequest& request, const CaptureScene& scene);

// The composite of any rectangle: its slices and the windows it leaves out.
CompositePlan composite(const CaptureTarget& target, const ScreenRect& rect,
                        const CaptureScene& scene, const ExclusionPolicy& exclusion,
                        const std::optional<std::string>& only,
                        std::optional<std::uint32_t> onlyWindowID,
                        std::optional<std::int64_t> maxDimension);

// Whether a plain region may be taken with one rectangle picture instead of display slices.
bool canUseSystemRectCapture(const CompositePlan& plan, const CaptureRequest& request);

CaptureMetadata metadata(const CompositePlan& plan, const PixelSize& deliveredSize,
                         const CaptureScene& scene, const std::optional<WindowInfo>& window,
                         Date capturedAt);
CaptureMetadata metadata(const WindowCapturePlan& plan, const PixelSize& nativeSize,
                         double nativeScale, const std::optional<ScreenRect>& contentRect,
                         const PixelSize& deliveredSize, const CaptureScene& scene,
                         Date capturedAt);

} // namespace CapturePlanner

} // namespace vorn
