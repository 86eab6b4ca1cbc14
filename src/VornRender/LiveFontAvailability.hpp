#pragma once

#include "VornDocument/Theme/MarkupTheme.hpp"

#include <string>

namespace vorn {

// Whether a family would be drawn as itself: true when FontResolver resolves it (at 12 points,
// regular) without falling back to the system font, so the design's system names and an empty
// name count as installed. Themes, annotations and agent handlers check font names with it
// before keeping them. Any thread.
namespace LiveFontAvailability {

bool isInstalled(const std::string& family);

// The answer above as the theme module's font availability seam.
FontAvailability seam();

} // namespace LiveFontAvailability

} // namespace vorn
