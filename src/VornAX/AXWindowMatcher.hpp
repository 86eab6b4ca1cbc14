#pragma once

#include "VornCore/Capture/WindowInfo.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

// Finds which of an application's accessibility windows is a window of the window list. The two
// share no identifier: geometry decides first, the title breaks ties and is the last resort.
namespace AXWindowMatcher {

struct Candidate {
    std::optional<ScreenRect> frame;
    std::optional<std::string> title;
};

// The index of the matching candidate, or none. Never fails.
std::optional<std::size_t> bestMatch(const WindowInfo& window,
                                     const std::vector<Candidate>& candidates);

} // namespace AXWindowMatcher

} // namespace vorn
