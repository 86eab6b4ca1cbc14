#include "VornAutomation/OCRMessages.hpp"

#include "VornAutomation/WireCoding.hpp"

#include "VornCore/JSON/JSONReader.hpp"

namespace vorn {

nlohmann::ordered_json OCRParams::toJSON() const {
    nlohmann::ordered_json out = {{"source", source.toJSON()}};
    putIfPresent(out, "languages", languages);
    putIfPresent(out, "level", level);
    return out;
}

OCRParams OCRParams::fromJSON(const JSONReader& in) {
    return {.source = in.required<ImageSource>("source"),
            .languages = in.optional<std::vector<std::string>>("languages"),
            .level = in.optional<OCRRecognitionLevel>("level")};
}

nlohmann::ordered_json OCRResult::toJSON() const {
    nlohmann::ordered_json out = {
        {"text", text}, {"boxes", jsonFrom(boxes)}, {"pixelSize", pixelSize.toJSON()}};
    if (metadata) out["metadata"] = metadata->toJSON(WireCoding::options());
    putIfPresent(out, "context", context);
    return out;
}

OCRResult OCRResult::fromJSON(const JSONReader& in) {
    return {.text = in.required<std::string>("text"),
            .boxes = in.required<std::vector<OCRBox>>("boxes"),
            .pixelSize = in.required<PixelSize>("pixelSize"),
            .metadata = in.optional<CaptureMetadata>("metadata"),
            .context = in.optional<ContextPacket>("context")};
}

} // namespace vorn
