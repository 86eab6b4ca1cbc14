#pragma once

#include "VornCore/Geometry/PixelSize.hpp"
#include "VornCore/Geometry/ScreenRect.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace vorn {

class JSONReader;

// One display, identified by `id`. The primary display's top-left corner is the origin of
// global screen coordinates.
struct DisplayInfo {
    std::uint32_t id = 0;
    std::string name;
    ScreenRect frame;
    double scale = 1; // image pixels per screen point
    bool isPrimary = false;

    bool operator==(const DisplayInfo&) const = default;

    // The size in device pixels: each absolute frame side times the scale, rounded half away
    // from zero. A side that is not a number gives 0 and one beyond the 64-bit range the
    // nearest limit, so a broken display record cannot make the arithmetic undefined.
    PixelSize pixelSize() const;

    nlohmann::ordered_json toJSON() const;
    static DisplayInfo fromJSON(const JSONReader& in);
};

} // namespace vorn

template <>
struct std::hash<vorn::DisplayInfo> {
    std::size_t operator()(const vorn::DisplayInfo& display) const noexcept;
};
