#pragma once

#include "VornCapture/OwnWindows.hpp"
#include "VornCapture/WindowListOptions.hpp"
#include "VornCore/Capture/DisplayInfo.hpp"
#include "VornCore/Capture/WindowInfo.hpp"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vorn {

// The rules of window lists: which windows a list shows, their front-to-back order, which are
// ordinary app windows or whole-screen backdrops. Pure, any thread.
namespace WindowListing {

// The system UI identifiers, normalised; built once.
const std::set<std::string>& systemUIBundleIDs();

// The kept windows in input order.
std::vector<WindowInfo> filter(const std::vector<WindowInfo>& windows,
                               const WindowListOptions& options, std::int32_t ownProcessID,
                               const std::optional<std::string>& ownBundleIdentifier,
                               const OwnWindows& ownWindows);
// Listed windows by their first position in zOrder, then the rest by layer (higher first)
// and number. Stable.
std::vector<WindowInfo> frontToBack(std::vector<WindowInfo> windows,
                                    const std::vector<std::uint32_t>& zOrder);
// True without a cached window, false without a current frame, else whether any edge or side
// moved by more than half a point.
bool needsRefresh(const std::optional<WindowInfo>& cached,
                  const std::optional<ScreenRect>& current);
bool isAppWindow(const WindowInfo& window);
// A window off the normal layer that covers a whole display within a point.
bool isScreenBackdrop(const WindowInfo& window, const std::vector<DisplayInfo>& displays);

} // namespace WindowListing

} // namespace vorn
