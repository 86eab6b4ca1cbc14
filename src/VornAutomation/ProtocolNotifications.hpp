#pragma once

#include "VornAutomation/AutomationMethod.hpp"
#include "VornAutomation/JSONRPC.hpp"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

namespace vorn {

class JSONReader;

// The params of the protocol's four notifications. Plain values; absent optional fields are
// left out of the JSON, and nothing beyond the JSON types is checked.

// "progress", app to client, while a request runs.
struct ProgressNotification {
    RPCID requestID;
    std::optional<double> fraction = std::nullopt;
    std::optional<std::string> message = std::nullopt;

    bool operator==(const ProgressNotification&) const = default;
    nlohmann::ordered_json toJSON() const;
    static ProgressNotification fromJSON(const JSONReader& in);
};

// "cancel", client to app: stop the request with this id on this connection.
struct CancelNotification {
    RPCID requestID;

    bool operator==(const CancelNotification&) const = default;
    nlohmann::ordered_json toJSON() const;
    static CancelNotification fromJSON(const JSONReader& in);
};

// "consent_pending", app to client: the request waits for the user's answer to a prompt.
struct ConsentPendingNotification {
    RPCID requestID;
    ConsentScope scope;
    std::string method;
    std::optional<double> timeoutSeconds = std::nullopt; // absent: the prompt has no time-out
    std::optional<std::string> client = std::nullopt;
    std::optional<std::string> saveFolder = std::nullopt; // as shown to the user

    bool operator==(const ConsentPendingNotification&) const = default;
    nlohmann::ordered_json toJSON() const;
    static ConsentPendingNotification fromJSON(const JSONReader& in);
};

// "consent_resolved", app to client: the wait announced by the last "consent_pending" ended.
struct ConsentResolvedNotification {
    RPCID requestID;
    ConsentScope scope;

    bool operator==(const ConsentResolvedNotification&) const = default;
    nlohmann::ordered_json toJSON() const;
    static ConsentResolvedNotification fromJSON(const JSONReader& in);
};

} // namespace vorn
