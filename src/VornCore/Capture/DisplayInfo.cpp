#include "VornCore/Capture/DisplayInfo.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"

namespace vorn {

nlohmann::json DisplayInfo::toJSON() const {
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
