#pragma once

#include "VornCore/Geometry/PixelRect.hpp"

#include <string>
#include <vector>

namespace vorn {

// The text in an image that placed marks should not cover.
class TextObstacleProviding {
public:
    virtual ~TextObstacleProviding() = default;

    // The rectangles of text in image pixels.
    virtual std::vector<PixelRect> textObstacles() const = 0;
    // The text of each rectangle, index for index, or empty when the provider has no texts.
    virtual std::vector<std::string> textObstacleLabels() const { return {}; }
};

} // namespace vorn
