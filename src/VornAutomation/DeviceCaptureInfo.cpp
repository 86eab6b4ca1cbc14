#include "VornAutomation/DeviceCaptureInfo.hpp"

#include "VornCore/JSON/JSONReader.hpp"

namespace vorn {

nlohmann::ordered_json AppDeviceState::toJSON() const {
    return {{"cabled", cabled}, {"visible", visible}, {"optInOn", optInOn}};
}

AppDeviceState AppDeviceState::fromJSON(const JSONReader& in) {
    return {.cabled = in.required<std::int64_t>("cabled"),
            .visible = in.required<std::int64_t>("visible"),
            .optInOn = in.required<bool>("optInOn")};
}

nlohmann::ordered_json DeviceCaptureInfo::toJSON() const {
    return {{"id", id}, {"name", name}, {"streamSize", streamSize.toJSON()}};
}

DeviceCaptureInfo DeviceCaptureInfo::fromJSON(const JSONReader& in) {
    return {.id = in.required<std::string>("id"),
            .name = in.required<std::string>("name"),
            .streamSize = in.required<PixelSize>("streamSize")};
}

} // namespace vorn
