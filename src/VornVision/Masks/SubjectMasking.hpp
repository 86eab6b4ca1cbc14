#pragma once

#include "Platform/Image/Image.hpp"
#include "VornVision/Masks/SubjectMaskResult.hpp"

#include <asio/awaitable.hpp>

namespace vorn {

// What background removal holds to find the subjects of an image, so that tests and other
// engines can stand in.
class SubjectMasking {
public:
    virtual ~SubjectMasking() = default;

    // The subjects of the image; nothing found is the empty result, not a failure.
    virtual asio::awaitable<SubjectMaskResult> masks(platform::Image image) const = 0;
};

} // namespace vorn
