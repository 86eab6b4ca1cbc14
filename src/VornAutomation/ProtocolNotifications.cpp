#include "VornAutomation/ProtocolNotifications.hpp"

#include "VornCore/JSON/JSONReader.hpp"

namespace vorn {

nlohmann::ordered_json ProgressNotification::toJSON() const {
    nlohmann::ordered_json out = {{"requestID", requestID.toJSON()}};
    if (fraction) out["fraction"] = encodeFiniteNumber(*fraction, "fraction");
    putIfPresent(out, "message", message);
    return out;
}

ProgressNotification ProgressNotification::fromJSON(const JSONReader& in) {
    return {.requestID = in.required<RPCID>("requestID"),
            .fraction = in.optional<double>("fraction"),
            .message = in.optional<std::string>("message")};
}

nlohmann::ordered_json CancelNotification::toJSON() const {
    return {{"requestID", requestID.toJSON()}};
}

CancelNotification CancelNotification::fromJSON(const JSONReader& in) {
    return {.requestID = in.required<RPCID>("requestID")};
}

nlohmann::ordered_json ConsentPendingNotification::toJSON() const {
    nlohmann::ordered_json out = {
        {"requestID", requestID.toJSON()}, {"scope", jsonFrom(scope)}, {"method", method}};
    if (timeoutSeconds)
        out["timeoutSeconds"] = encodeFiniteNumber(*timeoutSeconds, "timeoutSeconds");
    putIfPresent(out, "client", client);
    putIfPresent(out, "saveFolder", saveFolder);
    return out;
}

ConsentPendingNotification ConsentPendingNotification::fromJSON(const JSONReader& in) {
    return {.requestID = in.required<RPCID>("requestID"),
            .scope = in.required<ConsentScope>("scope"),
            .method = in.required<std::string>("method"),
            .timeoutSeconds = in.optional<double>("timeoutSeconds"),
            .client = in.optional<std::string>("client"),
            .saveFolder = in.optional<std::string>("saveFolder")};
}

nlohmann::ordered_json ConsentResolvedNotification::toJSON() const {
    return {{"requestID", requestID.toJSON()}, {"scope", jsonFrom(scope)}};
}

ConsentResolvedNotification ConsentResolvedNotification::fromJSON(const JSONReader& in) {
    return {.requestID = in.required<RPCID>("requestID"),
            .scope = in.required<ConsentScope>("scope")};
}

} // namespace vorn
