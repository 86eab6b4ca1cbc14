#include "VornAutomation/RedactMessages.hpp"

#include "VornCore/JSON/JSONReader.hpp"

namespace vorn {

bool RedactParams::matchesText() const {
    return (match && !match->empty()) || (regex && !regex->empty());
}

nlohmann::ordered_json RedactParams::toJSON() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    putIfPresent(out, "saveTo", saveTo);
    out["source"] = source.toJSON();
    putIfPresent(out, "auto", autoDetect);
    putIfPresent(out, "detectors", detectors);
    putIfPresent(out, "rects", rects);
    putIfPresent(out, "style", style);
    putIfPresent(out, "format", format);
    putIfPresent(out, "inline", inlineImage);
    putIfPresent(out, "match", match);
    putIfPresent(out, "regex", regex);
    return out;
}

RedactParams RedactParams::fromJSON(const JSONReader& in) {
    return {.saveTo = in.optional<SaveCopyRequest>("saveTo"),
            .source = in.required<ImageSource>("source"),
            .autoDetect = in.optional<bool>("auto"),
            .detectors = in.optional<std::vector<std::string>>("detectors"),
            .rects = in.optional<std::vector<PixelRect>>("rects"),
            .style = in.optional<RedactionStyle>("style"),
            .format = in.optional<ImageFormat>("format"),
            .inlineImage = in.optional<bool>("inline"),
            .match = in.optional<std::vector<std::string>>("match"),
            .regex = in.optional<std::vector<std::string>>("regex")};
}

nlohmann::ordered_json RedactResult::toJSON() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    putIfPresent(out, "savedTo", savedTo);
    out["image"] = image.toJSON();
    out["redactions"] = jsonFrom(redactions);
    putIfPresent(out, "context", context);
    putIfPresent(out, "warnings", warnings);
    putIfPresent(out, "ocrScale", ocrScale);
    putIfPresent(out, "unreadableRegions", unreadableRegions);
    return out;
}

RedactResult RedactResult::fromJSON(const JSONReader& in) {
    return {.savedTo = in.optional<SavedCopy>("savedTo"),
            .image = in.required<ImageResult>("image"),
            .redactions = in.required<std::vector<Redaction>>("redactions"),
            .context = in.optional<ContextPacket>("context"),
            .warnings = in.optional<std::vector<AnnotationWarning>>("warnings"),
            .ocrScale = in.optional<double>("ocrScale"),
            .unreadableRegions = in.optional<std::vector<PixelRect>>("unreadableRegions")};
}

} // namespace vorn
