#include "VornAutomation/ContextPacket.hpp"

#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/VornError.hpp"

namespace vorn {

nlohmann::ordered_json AppInfo::toJSON() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    putIfPresent(out, "name", name);
    putIfPresent(out, "bundleIdentifier", bundleIdentifier);
    out["processID"] = processID;
    return out;
}

AppInfo AppInfo::fromJSON(const JSONReader& in) {
    return {.name = in.optional<std::string>("name"),
            .bundleIdentifier = in.optional<std::string>("bundleIdentifier"),
            .processID = in.required<std::int32_t>("processID")};
}

nlohmann::ordered_json OCRBox::toJSON() const {
    nlohmann::ordered_json out = {
        {"text", text}, {"confidence", confidence}, {"rect", rect.toJSON()}};
    putIfPresent(out, "screenRect", screenRect);
    return out;
}

OCRBox OCRBox::fromJSON(const JSONReader& in) {
    return {.text = in.required<std::string>("text"),
            .confidence = in.required<double>("confidence"),
            .rect = in.required<PixelRect>("rect"),
            .screenRect = in.optional<ScreenRect>("screenRect")};
}

ContextIssue::ContextIssue(const VornError& error)
    : code(error.code().rawValue()), message(error.message()) {}

nlohmann::ordered_json ContextIssue::toJSON() const {
    return {{"code", code}, {"message", message}};
}

ContextIssue ContextIssue::fromJSON(const JSONReader& in) {
    return {in.required<std::string>("code"), in.required<std::string>("message")};
}

nlohmann::ordered_json ContextPacket::toJSON() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    putIfPresent(out, "frontmostApp", frontmostApp);
    putIfPresent(out, "windows", windows);
    putIfPresent(out, "ocr", ocr);
    putIfPresent(out, "axTree", axTree);
    putIfPresent(out, "axTreeTruncated", axTreeTruncated);
    putIfPresent(out, "axTreeError", axTreeError);
    return out;
}

ContextPacket ContextPacket::fromJSON(const JSONReader& in) {
    return {.frontmostApp = in.optional<AppInfo>("frontmostApp"),
            .windows = in.optional<std::vector<WindowInfo>>("windows"),
            .ocr = in.optional<std::vector<OCRBox>>("ocr"),
            .axTree = in.optional<UINode>("axTree"),
            .axTreeTruncated = in.optional<bool>("axTreeTruncated"),
            .axTreeError = in.optional<ContextIssue>("axTreeError")};
}

} // namespace vorn
