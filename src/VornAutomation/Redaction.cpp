#include "VornAutomation/Redaction.hpp"

#include "VornCore/JSON/JSONReader.hpp"

namespace vorn {

nlohmann::ordered_json Redaction::toJSON() const {
    nlohmann::ordered_json out = {{"rect", rect.toJSON()}, {"kind", kind}};
    putIfPresent(out, "source", source);
    return out;
}

Redaction Redaction::fromJSON(const JSONReader& in) {
    return {.rect = in.required<PixelRect>("rect"),
            .kind = in.required<std::string>("kind"),
            .source = in.optional<std::string>("source")};
}

nlohmann::ordered_json AnnotationWarning::toJSON() const {
    nlohmann::ordered_json out = {{"code", code}};
    putIfPresent(out, "itemID", itemID);
    out["message"] = message;
    putIfPresent(out, "ratio", ratio);
    putIfPresent(out, "suggest", suggest);
    return out;
}

AnnotationWarning AnnotationWarning::fromJSON(const JSONReader& in) {
    return {.code = in.required<std::string>("code"),
            .itemID = in.optional<std::string>("itemID"),
            .message = in.required<std::string>("message"),
            .ratio = in.optional<double>("ratio"),
            .suggest = in.optional<std::string>("suggest")};
}

} // namespace vorn
