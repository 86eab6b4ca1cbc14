#pragma once

#include "Platform/Graphics/GraphicsError.hpp"
#include "VornCore/VornError.hpp"

#include <exception>
#include <new>
#include <optional>
#include <utility>

// The one place where the renderer meets the failures of the layers it draws with: the
// graphics layer's GraphicsError, the text system's TextError (its font configuration cannot be
// loaded) and the colour layer's ColorError (an ICC profile cannot be built or read). Every
// other file goes through the helpers below, so a failure leaves the module as a VornError.
namespace vorn::RenderLayerErrors {

// Any failure as the renderer's callers see it: a VornError as it is; a failure of the
// graphics, text or colour layer, like anything else, as internal_error with its own text.
VornError mapped(const std::exception& error);

// `work()`'s value, every failure as mapped makes it: for the renderer's entry points.
template <class Work>
auto translating(Work&& work) -> decltype(work()) {
    try {
        return std::forward<Work>(work)();
    } catch (const VornError&) {
        throw;
    } catch (const std::exception& error) {
        throw mapped(error);
    }
}

// `work()`'s value; a drawing the graphics layer cannot set up, or no memory for it, comes out
// as `error`, which names what the caller was making.
template <class Work>
auto orThrow(const VornError& error, Work&& work) -> decltype(work()) {
    try {
        return std::forward<Work>(work)();
    } catch (const platform::GraphicsError&) {
        throw error;
    } catch (const std::bad_alloc&) {
        throw error;
    }
}

// `work()`'s value, or none when the graphics layer cannot set the drawing up.
template <class Work>
auto orNone(Work&& work) -> std::optional<decltype(work())> {
    try {
        return std::forward<Work>(work)();
    } catch (const platform::GraphicsError&) {
        return std::nullopt;
    }
}

} // namespace vorn::RenderLayerErrors
