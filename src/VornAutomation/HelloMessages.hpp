#pragma once

#include "VornAutomation/AutomationMethod.hpp"
#include "VornAutomation/ClientIdentity.hpp"
#include "VornAutomation/DeviceCaptureInfo.hpp"
#include "VornAutomation/SetupFacts.hpp"

#include "VornCore/JSON/JSONCodingOptions.hpp"
#include "VornCore/JSON/JSONValue.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

class JSONReader;

namespace AutomationProtocol {
// The app answers any client version with its own; judging compatibility is the client's job.
inline constexpr std::int64_t version = 1;
} // namespace AutomationProtocol

// Who is calling: the params of "hello". Only JSON types are checked.
struct HelloParams {
    std::string clientName{};
    std::string clientVersion{};
    std::int64_t protocolVersion = AutomationProtocol::version;

    bool operator==(const HelloParams&) const = default;
    nlohmann::ordered_json toJSON() const;
    static HelloParams fromJSON(const JSONReader& in);
};

// Whether the screen can be captured now, and why not.
struct AppScreenState {
    bool available = true;
    std::optional<std::string> reason = std::nullopt; // screen_locked, display_asleep, …
    std::optional<std::string> message = std::nullopt;
    std::optional<bool> wakesDisplayForAgents = std::nullopt;

    bool operator==(const AppScreenState&) const = default;
    nlohmann::ordered_json toJSON() const;
    static AppScreenState fromJSON(const JSONReader& in);
};

// One system permission of the app.
struct AppPermissionStatus {
    std::string name{};
    std::string status{}; // granted, not_determined, denied, restricted
    bool required = false;
    std::optional<std::string> purpose = std::nullopt;
    std::optional<std::string> settingsURL = std::nullopt;
    std::optional<std::string> appCDHash = std::nullopt;
    std::optional<std::string> lastGoodCDHash = std::nullopt;
    std::optional<Date> lastGoodAt = std::nullopt;

    bool isGranted() const { return status == "granted"; }
    // The permission most likely went when the app's signature changed since it last worked.
    bool likelyResetAfterResign() const;

    bool operator==(const AppPermissionStatus&) const = default;
    nlohmann::ordered_json toJSON() const;
    static AppPermissionStatus fromJSON(const JSONReader& in);
};

// What the app is and what state it is in: the result of "hello".
struct HelloResult {
    std::string appName{};
    std::string appVersion{};
    std::int64_t protocolVersion = AutomationProtocol::version;
    std::vector<std::string> methods{};
    std::vector<std::string> capabilities{};
    std::vector<ConsentScope> grantedScopes{};
    std::optional<ClientIdentity> client = std::nullopt;
    std::optional<std::vector<AppPermissionStatus>> permissions = std::nullopt;
    std::optional<AppScreenState> screen = std::nullopt;
    std::optional<SetupFacts> setup = std::nullopt;
    std::optional<std::vector<std::string>> saveFolders = std::nullopt;
    std::optional<AppDeviceState> devices = std::nullopt;

    bool operator==(const HelloResult&) const = default;
    nlohmann::ordered_json toJSON() const;
    static HelloResult fromJSON(const JSONReader& in);
};

namespace Methods {
struct Hello {
    using Params = HelloParams;
    using Result = HelloResult;
    static constexpr AutomationMethod method = AutomationMethod::hello;
};
} // namespace Methods

} // namespace vorn
