#include "VornRender/RenderLayerErrors.hpp"

#include "Platform/Color/ColorProfiles.hpp"
#include "Platform/Text/TextError.hpp"

namespace vorn::RenderLayerErrors {

VornError mapped(const std::exception& error) {
    if (const auto* vornError = dynamic_cast<const VornError*>(&error)) return *vornError;
    // The layers' texts name what could not be set up; no caller can act on the difference,
    // so they share the code of any other unexpected failure.
    if (dynamic_cast<const platform::GraphicsError*>(&error) != nullptr ||
        dynamic_cast<const platform::TextError*>(&error) != nullptr ||
        dynamic_cast<const platform::ColorError*>(&error) != nullptr)
        return VornError::internalError(error.what());
    return VornError::wrapping(error);
}

} // namespace vorn::RenderLayerErrors
