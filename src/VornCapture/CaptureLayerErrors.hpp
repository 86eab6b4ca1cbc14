#pragma once

#include "Platform/Image/ImageOperations.hpp"
#include "Platform/Screen/ScreenError.hpp"
#include "VornCore/VornError.hpp"

#include <exception>
#include <optional>
#include <string>
#include <utility>

// The one place where the capture module meets the failures of the platform layers it stands
// on: the screen layer's ScreenError and the bitmap layer's ImageError. Every other file calls
// these layers through the helpers below, so a failure leaves the module as a VornError, or as
// the neutral value or specific message its caller chose, never as a platform type.
namespace vorn::CaptureLayerErrors {

// The screen layer's failures as the capture side's errors: unavailable becomes
// screen_unavailable in the "<guidance> (<detail>.)" form, badRequest invalid_argument
// ("Cannot capture: <detail>."), notFound and failed internal_error ("The screen could not be
// captured: <detail>.").
VornError mapped(const platform::ScreenError& error);
// A failure as a completion reports it to callers outside this module: a ScreenError as the
// overload above makes it, anything else unchanged.
std::exception_ptr mapped(const std::exception_ptr& error);

// `work()`'s value, or `fallback` when the screen layer fails: for facts that read as a
// neutral value when the X server cannot tell them.
template <class T, class Work>
T valueOr(T fallback, Work&& work) {
    try {
        return std::forward<Work>(work)();
    } catch (const platform::ScreenError&) {
        return fallback;
    }
}

// Runs `work`; the screen layer's message when it failed there, none when it ran. For calls
// whose failure the caller only logs or leaves unreported.
template <class Work>
std::optional<std::string> failureOf(Work&& work) {
    try {
        std::forward<Work>(work)();
    } catch (const platform::ScreenError& error) {
        return std::string(error.what());
    }
    return std::nullopt;
}

// `work()`'s value; a failure of the screen layer comes out as `error`, for calls whose
// failure the caller names in its own words whatever the layer's reason.
template <class Work>
auto orThrow(const VornError& error, Work&& work) -> decltype(work()) {
    try {
        return std::forward<Work>(work)();
    } catch (const platform::ScreenError&) {
        throw error;
    }
}

// `work()`'s value, or none when what it asked for is gone (a window closed meanwhile); any
// other failure goes on as it is.
template <class Work>
auto unlessGone(Work&& work) -> std::optional<decltype(work())> {
    try {
        return std::forward<Work>(work)();
    } catch (const platform::ScreenError& error) {
        if (error.kind() != platform::ScreenError::Kind::notFound) throw;
    }
    return std::nullopt;
}

// `work()`'s value; a bitmap operation the bitmap layer could not carry out comes out as
// `error`.
template <class Work>
auto bitmapOrThrow(const VornError& error, Work&& work) -> decltype(work()) {
    try {
        return std::forward<Work>(work)();
    } catch (const platform::ImageError&) {
        throw error;
    }
}

} // namespace vorn::CaptureLayerErrors
