#include "VornCapture/CaptureLayerErrors.hpp"

#include "VornCapture/ScreenAvailability.hpp"

namespace vorn::CaptureLayerErrors {

VornError mapped(const platform::ScreenError& error) {
    switch (error.kind()) {
    case platform::ScreenError::Kind::unavailable:
        return VornError(VornError::Code::screenUnavailable,
                         ScreenAvailability::guidance() + " (" + error.what() + ".)");
    case platform::ScreenError::Kind::badRequest:
        return VornError::invalidArgument(std::string("Cannot capture: ") + error.what() + ".");
    case platform::ScreenError::Kind::notFound:
    case platform::ScreenError::Kind::failed:
        break;
    }
    return VornError(VornError::Code::internalError,
                     std::string("The screen could not be captured: ") + error.what() + ".");
}

std::exception_ptr mapped(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const platform::ScreenError& screenError) {
        return std::make_exception_ptr(mapped(screenError));
    } catch (...) {
        return error;
    }
}

} // namespace vorn::CaptureLayerErrors
