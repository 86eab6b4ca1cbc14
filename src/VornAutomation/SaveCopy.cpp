#include "VornAutomation/SaveCopy.hpp"

#include "VornCore/JSON/JSONReader.hpp"

namespace vorn {

nlohmann::ordered_json SaveCopyRequest::toJSON() const {
    nlohmann::ordered_json out = {{"path", path}};
    putIfPresent(out, "overwrite", overwrite);
    return out;
}

SaveCopyRequest SaveCopyRequest::fromJSON(const JSONReader& in) {
    return {.path = in.required<std::string>("path"), .overwrite = in.optional<bool>("overwrite")};
}

nlohmann::ordered_json SavedCopy::toJSON() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    putIfPresent(out, "path", path);
    out["folder"] = folder;
    putIfPresent(out, "overwritten", overwritten);
    putIfPresent(out, "skippedReason", skippedReason);
    putIfPresent(out, "errorCode", errorCode);
    putIfPresent(out, "errorMessage", errorMessage);
    return out;
}

SavedCopy SavedCopy::fromJSON(const JSONReader& in) {
    return {.path = in.optional<std::string>("path"),
            .folder = in.required<std::string>("folder"),
            .overwritten = in.optional<bool>("overwritten"),
            .skippedReason = in.optional<std::string>("skippedReason"),
            .errorCode = in.optional<std::string>("errorCode"),
            .errorMessage = in.optional<std::string>("errorMessage")};
}

} // namespace vorn
