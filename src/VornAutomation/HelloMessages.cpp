#include "VornAutomation/HelloMessages.hpp"

#include "VornAutomation/WireCoding.hpp"
#include "VornCore/Text/UnicodeText.hpp"

#include "VornCore/JSON/JSONReader.hpp"

#include <algorithm>
#include <cctype>

namespace vorn {
nlohmann::ordered_json HelloParams::toJSON() const {
    return {{"clientName", clientName},
            {"clientVersion", clientVersion},
            {"protocolVersion", protocolVersion}};
}

HelloParams HelloParams::fromJSON(const JSONReader& in) {
    return {.clientName = in.required<std::string>("clientName"),
            .clientVersion = in.required<std::string>("clientVersion"),
            .protocolVersion = in.required<std::int64_t>("protocolVersion")};
}

nlohmann::ordered_json AppScreenState::toJSON() const {
    nlohmann::ordered_json out = {{"available", available}};
    putIfPresent(out, "reason", reason);
    putIfPresent(out, "message", message);
    putIfPresent(out, "wakesDisplayForAgents", wakesDisplayForAgents);
    return out;
}

AppScreenState AppScreenState::fromJSON(const JSONReader& in) {
    return {.available = in.required<bool>("available"),
            .reason = in.optional<std::string>("reason"),
            .message = in.optional<std::string>("message"),
            .wakesDisplayForAgents = in.optional<bool>("wakesDisplayForAgents")};
}

bool AppPermissionStatus::likelyResetAfterResign() const {
    if (status == "granted" || !appCDHash || !lastGoodCDHash) return false;
    if (appCDHash->empty() || lastGoodCDHash->empty()) return false;
    return rootLowerCased(*appCDHash) != rootLowerCased(*lastGoodCDHash);
}

nlohmann::ordered_json AppPermissionStatus::toJSON() const {
    nlohmann::ordered_json out = {{"name", name}, {"status", status}, {"required", required}};
    putIfPresent(out, "purpose", purpose);
    putIfPresent(out, "settingsURL", settingsURL);
    putIfPresent(out, "appCDHash", appCDHash);
    putIfPresent(out, "lastGoodCDHash", lastGoodCDHash);
    if (lastGoodAt) out["lastGoodAt"] = WireCoding::encodeDate(*lastGoodAt);
    return out;
}

AppPermissionStatus AppPermissionStatus::fromJSON(const JSONReader& in) {
    return {.name = in.required<std::string>("name"),
            .status = in.required<std::string>("status"),
            .required = in.required<bool>("required"),
            .purpose = in.optional<std::string>("purpose"),
            .settingsURL = in.optional<std::string>("settingsURL"),
            .appCDHash = in.optional<std::string>("appCDHash"),
            .lastGoodCDHash = in.optional<std::string>("lastGoodCDHash"),
            .lastGoodAt = in.optional<Date>("lastGoodAt")};
}

nlohmann::ordered_json HelloResult::toJSON() const {
    nlohmann::ordered_json out = {{"appName", appName},
                                  {"appVersion", appVersion},
                                  {"protocolVersion", protocolVersion},
                                  {"methods", methods},
                                  {"capabilities", capabilities},
                                  {"grantedScopes", jsonFrom(grantedScopes)}};
    putIfPresent(out, "client", client);
    putIfPresent(out, "permissions", permissions);
    putIfPresent(out, "screen", screen);
    putIfPresent(out, "setup", setup);
    putIfPresent(out, "saveFolders", saveFolders);
    putIfPresent(out, "devices", devices);
    return out;
}

HelloResult HelloResult::fromJSON(const JSONReader& in) {
    return {.appName = in.required<std::string>("appName"),
            .appVersion = in.required<std::string>("appVersion"),
            .protocolVersion = in.required<std::int64_t>("protocolVersion"),
            .methods = in.required<std::vector<std::string>>("methods"),
            .capabilities = in.required<std::vector<std::string>>("capabilities"),
            .grantedScopes = in.required<std::vector<ConsentScope>>("grantedScopes"),
            .client = in.optional<ClientIdentity>("client"),
            .permissions = in.optional<std::vector<AppPermissionStatus>>("permissions"),
            .screen = in.optional<AppScreenState>("screen"),
            .setup = in.optional<SetupFacts>("setup"),
            .saveFolders = in.optional<std::vector<std::string>>("saveFolders"),
            .devices = in.optional<AppDeviceState>("devices")};
}

} // namespace vorn
