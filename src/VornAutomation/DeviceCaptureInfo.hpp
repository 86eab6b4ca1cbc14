#pragma once

#include "VornAutomation/WireMessageHash.hpp"

#include "VornCore/Geometry/PixelSize.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>

namespace vorn {

class JSONReader;

// The state of phone and tablet screen capture, as "hello" reports it.
struct AppDeviceState {
    std::int64_t cabled = 0;  // devices attached by cable
    std::int64_t visible = 0; // of those, the ones offered as capture devices
    bool optInOn = false;

    bool operator==(const AppDeviceState&) const = default;
    nlohmann::ordered_json toJSON() const;
    static AppDeviceState fromJSON(const JSONReader& in);
};

// Which device a capture came from.
struct DeviceCaptureInfo {
    std::string id{};
    std::string name{};
    PixelSize streamSize{};

    bool operator==(const DeviceCaptureInfo&) const = default;
    nlohmann::ordered_json toJSON() const;
    static DeviceCaptureInfo fromJSON(const JSONReader& in);
};

template <>
inline constexpr bool isWireMessage<AppDeviceState> = true;
template <>
inline constexpr bool isWireMessage<DeviceCaptureInfo> = true;

} // namespace vorn
