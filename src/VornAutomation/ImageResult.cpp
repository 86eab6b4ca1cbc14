#include "VornAutomation/ImageResult.hpp"

#include "VornAutomation/WireCoding.hpp"

#include "VornCore/JSON/JSONReader.hpp"

namespace vorn {

nlohmann::ordered_json ImageResult::toJSON() const {
    nlohmann::ordered_json out = {{"path", path},
                                  {"mimeType", mimeType},
                                  {"pixelSize", pixelSize.toJSON()},
                                  {"metadata", metadata.toJSON(WireCoding::options())}};
    putIfPresent(out, "base64", base64);
    putIfPresent(out, "id", id);
    putIfPresent(out, "byteBudget", byteBudget);
    return out;
}

ImageResult ImageResult::fromJSON(const JSONReader& in) {
    return {.path = in.required<std::string>("path"),
            .mimeType = in.required<std::string>("mimeType"),
            .pixelSize = in.required<PixelSize>("pixelSize"),
            .metadata = in.required<CaptureMetadata>("metadata"),
            .base64 = in.optional<std::string>("base64"),
            .id = in.optional<std::string>("id"),
            .byteBudget = in.optional<ImageByteBudget::Report>("byteBudget")};
}

} // namespace vorn
