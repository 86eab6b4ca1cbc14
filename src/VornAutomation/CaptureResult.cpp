#include "VornAutomation/CaptureResult.hpp"

#include "VornCore/JSON/JSONReader.hpp"

namespace vorn {

nlohmann::ordered_json PhotosSaveInfo::toJSON() const {
    nlohmann::ordered_json out = {{"saved", saved}};
    putIfPresent(out, "album", album);
    putIfPresent(out, "reason", reason);
    putIfPresent(out, "message", message);
    return out;
}

PhotosSaveInfo PhotosSaveInfo::fromJSON(const JSONReader& in) {
    return {.saved = in.required<bool>("saved"),
            .album = in.optional<std::string>("album"),
            .reason = in.optional<std::string>("reason"),
            .message = in.optional<std::string>("message")};
}

CaptureResult::CaptureResult(ImageResult imageResult, std::optional<ContextPacket> context,
                             std::optional<std::vector<Redaction>> redactions,
                             std::optional<std::string> itemID,
                             std::optional<CollectionEntryInfo> entry,
                             std::optional<std::vector<CaptureWarning>> warnings,
                             std::optional<PhotosSaveInfo> photos)
    : image(std::move(imageResult)), context(std::move(context)), redactions(std::move(redactions)),
      itemID(std::move(itemID)), entry(std::move(entry)), photos(std::move(photos)) {
    cleanDesk = image.metadata.cleanDesk;
    // A given list, even an empty one, is the handler's word; only no list falls back.
    this->warnings = warnings ? std::move(warnings) : image.metadata.warnings;
    if (this->warnings && this->warnings->empty()) this->warnings.reset();
}

CaptureResult::CaptureResult(Decoded, ImageResult imageResult) : image(std::move(imageResult)) {}

nlohmann::ordered_json CaptureResult::toJSON() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    putIfPresent(out, "savedTo", savedTo);
    out["image"] = image.toJSON();
    putIfPresent(out, "context", context);
    putIfPresent(out, "redactions", redactions);
    putIfPresent(out, "itemID", itemID);
    putIfPresent(out, "entry", entry);
    putIfPresent(out, "warnings", warnings);
    putIfPresent(out, "photos", photos);
    putIfPresent(out, "cleanDesk", cleanDesk);
    putIfPresent(out, "device", device);
    putIfPresent(out, "source", source);
    putIfPresent(out, "compressed", compressed);
    return out;
}

// Decoding keeps what the wire says: the constructor's fallbacks are for building a result.
CaptureResult CaptureResult::fromJSON(const JSONReader& in) {
    auto savedTo = in.optional<SavedCopy>("savedTo");
    CaptureResult out(Decoded{}, in.required<ImageResult>("image"));
    out.savedTo = std::move(savedTo);
    out.context = in.optional<ContextPacket>("context");
    out.redactions = in.optional<std::vector<Redaction>>("redactions");
    out.itemID = in.optional<std::string>("itemID");
    out.entry = in.optional<CollectionEntryInfo>("entry");
    out.warnings = in.optional<std::vector<CaptureWarning>>("warnings");
    out.photos = in.optional<PhotosSaveInfo>("photos");
    out.cleanDesk = in.optional<CleanDeskReport>("cleanDesk");
    out.device = in.optional<DeviceCaptureInfo>("device");
    out.source = in.optional<std::string>("source");
    out.compressed = in.optional<bool>("compressed");
    return out;
}

} // namespace vorn
