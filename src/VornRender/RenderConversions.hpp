#pragma once

// Small conversions between the document's values and the drawing layer's, shared by the
// session's sources. Not part of the renderer's interface.

#include "Platform/Graphics/Color.hpp"
#include "Platform/Graphics/Geometry.hpp"
#include "VornCore/Geometry/PixelRect.hpp"
#include "VornDocument/Markup/RGBAColor.hpp"

#include <cmath>
#include <optional>
#include <string>

namespace vorn::render {

// Standardised on the way: a negative size becomes positive with the origin moved.
inline platform::Rect toRect(const PixelRect& rect) {
    return {rect.minX(), rect.minY(), rect.maxX() - rect.minX(), rect.maxY() - rect.minY()};
}
inline PixelRect toPixelRect(const platform::Rect& rect) {
    return {rect.minX(), rect.minY(), rect.maxX() - rect.minX(), rect.maxY() - rect.minY()};
}

inline bool isFinite(const PixelRect& rect) {
    return std::isfinite(rect.x) && std::isfinite(rect.y) && std::isfinite(rect.width) &&
           std::isfinite(rect.height);
}

// Whether an item angle turns anything: not finite or a whole multiple of 360 does not.
inline bool turns(double degrees) {
    return std::isfinite(degrees) && std::fmod(degrees, 360.0) != 0;
}

// Colours are sRGB with each 8-bit channel divided by 255.
inline platform::Color sRGB(const RGBAColor& color, bool keepAlpha = true) {
    return platform::Color::sRGB(color.red / 255.0, color.green / 255.0, color.blue / 255.0,
                                 keepAlpha ? color.alpha / 255.0 : 1.0);
}

} // namespace vorn::render
