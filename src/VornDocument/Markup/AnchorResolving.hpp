#pragma once

#include "VornCore/Geometry/PixelRect.hpp"

namespace vorn {

class VornAnchor;

// Turns an anchor into its frame on the image at the moment of use, so that markup follows the
// text or element it points at. Called on the caller's thread; whether one resolver may be
// shared between threads is up to the implementation.
class AnchorResolving {
public:
    virtual ~AnchorResolving() = default;

    // The anchor's frame in image pixels. Throws a VornError saying why it cannot be found
    // (typically anchor_not_resolved); callers pass it on unchanged.
    virtual PixelRect frame(const VornAnchor& anchor) const = 0;
};

} // namespace vorn
