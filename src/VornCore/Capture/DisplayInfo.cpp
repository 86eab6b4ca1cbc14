#include "VornCore/Capture/DisplayInfo.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"

#include <cmath>
#include <limits>

namespace vorn {

namespace {

std::int64_t roundedPixels(double value) {
    const double rounded = std::round(value);
    if (std::isnan(rounded)) return 0;
    // 2^63 is the first double past the range; -2^63 itself still fits.
    constexpr double limit = 9223372036854775808.0;
    if (rounded >= limit) return std::numeric_limits<std::int64_t>::max();
    if (rounded < -limit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(rounded);
}

} // namespace

PixelSize DisplayInfo::pixelSize() const {
    return {roundedPixels(std::abs(frame.width) * scale),
            roundedPixels(std::abs(frame.height) * scale)};
}

nlohmann::ordered_json DisplayInfo::toJSON() const {
    return {{"id", id},
            {"name", name},
            {"frame", frame.toJSON()},
            {"scale", scale},
            {"isPrimary", isPrimary}};
}

DisplayInfo DisplayInfo::fromJSON(const JSONReader& in) {
    return {.id = in.required<std::uint32_t>("id"),
            .name = in.required<std::string>("name"),
            .frame = in.required<ScreenRect>("frame"),
            .scale = in.required<double>("scale"),
            .isPrimary = in.required<bool>("isPrimary")};
}

} // namespace vorn

std::size_t
std::hash<vorn::DisplayInfo>::operator()(const vorn::DisplayInfo& display) const noexcept {
    std::size_t seed = std::hash<std::uint32_t>{}(display.id);
    vorn::hashCombine(seed, std::hash<std::string>{}(display.name));
    vorn::hashCombine(seed, std::hash<vorn::ScreenRect>{}(display.frame));
    vorn::hashCombine(seed, vorn::hashDouble(display.scale));
    vorn::hashCombine(seed, display.isPrimary ? 1 : 0);
    return seed;
}
