#pragma once

#include "Platform/Color/ColorProfiles.hpp"
#include "Platform/Image/ImageOperations.hpp"
#include "Platform/ImageIO/ImageIO.hpp"
#include "VornCore/VornError.hpp"

#include <utility>

// The one place where this module meets the failures of the image layers it stands on: the
// reader and writer's ImageIOError, the bitmap operations' ImageError and the colour layer's
// ColorError. Every other file calls these layers through the helpers below, so a failure
// leaves the module as a VornError in the words of the call that met it.
namespace vorn::ImageLayerErrors {

// A failed decode as callers see it: bytes no decoder recognises are not an image format we
// read; a recognised image that cannot be decoded is truncated or corrupt. Both
// image_decode_failed.
VornError decodeFailure(platform::ImageIOError::Kind kind);

// `work()`'s value; a failure of the image layers comes out as `error`, which names the
// caller's code and what it was doing.
template <class Work>
auto orThrow(const VornError& error, Work&& work) -> decltype(work()) {
    try {
        return std::forward<Work>(work)();
    } catch (const platform::ImageIOError&) {
        throw error;
    } catch (const platform::ImageError&) {
        throw error;
    } catch (const platform::ColorError&) {
        throw error;
    }
}

// `work()`'s decoded image; a reader failure comes out as decodeFailure names its kind.
template <class Work>
auto decoding(Work&& work) -> decltype(work()) {
    try {
        return std::forward<Work>(work)();
    } catch (const platform::ImageIOError& error) {
        throw decodeFailure(error.kind());
    }
}

} // namespace vorn::ImageLayerErrors
