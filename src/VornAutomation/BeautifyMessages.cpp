#include "VornAutomation/BeautifyMessages.hpp"

#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/Text/StringCatalogue.hpp"
#include "VornCore/Text/StringKeys.hpp"
#include "VornCore/Text/TextForms.hpp"
#include "VornCore/Text/UnicodeText.hpp"
#include "VornCore/VornError.hpp"

namespace vorn {

namespace {

[[noreturn]] void refuse(StringKey key, std::initializer_list<StringCatalogue::Value> values = {}) {
    throw VornError::invalidArgument(StringCatalogue::text(key, values));
}

bool isBoolean(const JSONValue& value) { return value.kind() == JSONValue::Kind::boolean; }

bool isFalse(const JSONValue& value) {
    const auto* flag = std::get_if<bool>(&value.storage());
    return flag && !*flag;
}

bool isSubjectMethod(const JSONValue& value) {
    const auto* text = value.stringValue();
    return text && (*text == "auto" || *text == "subject" || *text == "color");
}

} // namespace

void BeautifyParams::validate() const {
    if (sources.empty()) refuse(strings::beautifyNeedsSource);
    if (sources.size() > maxSources)
        refuse(strings::beautifyTooManySources, {{"count", std::to_string(maxSources)}});
    for (std::size_t i = 0; i < sources.size(); ++i) sources[i].validate(i);
    if (beautify && isFalse(*beautify)) refuse(strings::beautifyFalse);
    if (look && trimmingSpacesAndTabs(*look).empty()) refuse(strings::beautifyLookBlank);
    if (watermark && !isBoolean(*watermark) && !watermark->objectValue())
        refuse(strings::beautifyWatermarkKind);
    if (removeBackground && !isBoolean(*removeBackground) && !isSubjectMethod(*removeBackground))
        refuse(strings::beautifyRemoveBackgroundKind);
}

JSONValue BeautifyParams::specValue() const {
    JSONValue::Object spec;
    if (beautify) {
        if (const auto* members = beautify->objectValue())
            spec = *members;
        else if (const auto* text = beautify->stringValue())
            spec = rootLowerCased(*text) == "match" ? JSONValue::Object{{"match", true}}
                                                    : JSONValue::Object{{"background", *text}};
    }
    // A look named inside the beautify object is the more specific ask.
    if (look && !spec.contains("look")) spec["look"] = *look;
    if (size) spec["size"] = *size;
    if (watermark) spec["watermark"] = *watermark;
    if (removeBackground) spec["subject"] = *removeBackground;
    return JSONValue(std::move(spec));
}

nlohmann::ordered_json BeautifyParams::toJSON() const {
    nlohmann::ordered_json out = {{"sources", jsonFrom(sources)}};
    putIfPresent(out, "look", look);
    putIfPresent(out, "beautify", beautify);
    putIfPresent(out, "size", size);
    putIfPresent(out, "watermark", watermark);
    putIfPresent(out, "removeBackground", removeBackground);
    return out;
}

BeautifyParams BeautifyParams::fromJSON(const JSONReader& in) {
    return {.sources = in.required<std::vector<CombineSource>>("sources"),
            .look = in.optional<std::string>("look"),
            .beautify = in.optional<JSONValue>("beautify"),
            .size = in.optional<std::string>("size"),
            .watermark = in.optional<JSONValue>("watermark"),
            .removeBackground = in.optional<JSONValue>("removeBackground")};
}

nlohmann::ordered_json BeautifiedFile::toJSON() const {
    nlohmann::ordered_json out = {
        {"path", path}, {"outputSize", jsonFrom(outputSize)}, {"scaleApplied", scaleApplied}};
    putIfPresent(out, "look", look);
    out["warnings"] = jsonFrom(warnings);
    out["source"] = source;
    return out;
}

BeautifiedFile BeautifiedFile::fromJSON(const JSONReader& in) {
    return {.path = in.required<std::string>("path"),
            .outputSize = in.required<PixelSize>("outputSize"),
            .scaleApplied = in.required<double>("scaleApplied"),
            .look = in.optional<std::string>("look"),
            .warnings = in.required<std::vector<std::string>>("warnings"),
            .source = in.required<std::int64_t>("source")};
}

std::optional<std::string> BeautifyResult::auditOutputPath() const {
    if (files.empty()) return std::nullopt;
    return files.front().path;
}

nlohmann::ordered_json BeautifyResult::toJSON() const { return {{"files", jsonFrom(files)}}; }

BeautifyResult BeautifyResult::fromJSON(const JSONReader& in) {
    return {.files = in.required<std::vector<BeautifiedFile>>("files")};
}

nlohmann::ordered_json BeautifyLooksListParams::toJSON() const {
    return nlohmann::ordered_json::object();
}

BeautifyLooksListParams BeautifyLooksListParams::fromJSON(const JSONReader&) { return {}; }

nlohmann::ordered_json BeautifyLookSummary::toJSON() const {
    return {{"name", name},
            {"isDefault", isDefault},
            {"onCapture", onCapture},
            {"beautify", beautify.toJSON()}};
}

BeautifyLookSummary BeautifyLookSummary::fromJSON(const JSONReader& in) {
    return {.name = in.required<std::string>("name"),
            .isDefault = in.required<bool>("isDefault"),
            .onCapture = in.required<bool>("onCapture"),
            .beautify = in.required<JSONValue>("beautify")};
}

nlohmann::ordered_json BeautifyLooksListResult::toJSON() const {
    return {{"looks", jsonFrom(looks)}, {"beautifiesNewCaptures", beautifiesNewCaptures}};
}

BeautifyLooksListResult BeautifyLooksListResult::fromJSON(const JSONReader& in) {
    return {.looks = in.required<std::vector<BeautifyLookSummary>>("looks"),
            .beautifiesNewCaptures = in.required<bool>("beautifiesNewCaptures")};
}

} // namespace vorn
