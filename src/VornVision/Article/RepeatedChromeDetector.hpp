#pragma once

#include "VornCore/Geometry/PixelRect.hpp"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// Finds page chrome by what repeats. Pure functions, callable from any thread.
namespace RepeatedChromeDetector {

// The form in which element texts are compared: the rule packs' normalisation.
std::string signature(std::string_view text);

// The items of one page that repeat down it in a column at a regular rhythm (a reply link
// under every comment, a label at every slot): at least three short equal texts whose left
// edges and heights agree within the tolerance and whose gaps differ by at most 30 %.
std::set<std::int64_t> repeatedIndices(const std::vector<std::optional<std::string>>& texts,
                                       const std::vector<PixelRect>& rects, double tolerance);

} // namespace RepeatedChromeDetector

} // namespace vorn
