#pragma once

#include "VornAutomation/AutomationMethod.hpp"
#include "VornAutomation/ConsentPolicy.hpp"

#include "VornCore/JSON/JSONCodingOptions.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class JSONReader;
struct ClientIdentity;

// One agent request as the audit log remembers it. A plain value; one JSON line in the log.
struct AuditEntry {
    enum class Outcome { success, denied, failed };

    struct Client {
        std::string displayName{};
        std::string consentKey{};
        std::int32_t pid = 0;
        std::optional<std::string> executablePath = std::nullopt;
        std::optional<std::string> bundleIdentifier = std::nullopt;
        std::optional<std::string> clientName = std::nullopt; // as given in its hello

        Client() = default;
        Client(std::string displayName, std::string consentKey, std::int32_t pid,
               std::optional<std::string> executablePath = std::nullopt,
               std::optional<std::string> bundleIdentifier = std::nullopt,
               std::optional<std::string> clientName = std::nullopt);
        Client(const ClientIdentity& identity, std::optional<std::string> clientName);

        bool operator==(const Client&) const = default;

        nlohmann::ordered_json toJSON() const;
        static Client fromJSON(const JSONReader& in);
    };

    // Who served a request when it was not the app.
    struct Source {
        static constexpr std::string_view offline = "offline";
    };

    Date timestamp{};
    Client client{};
    std::string method{};
    std::optional<ConsentScope> scope = std::nullopt;
    Outcome outcome = Outcome::success;
    std::optional<std::string> errorCode = std::nullopt;
    std::optional<std::string> outputPath = std::nullopt;
    std::optional<ConsentDecision> consent = std::nullopt;
    std::optional<std::vector<ConsentScope>> additionalScopes = std::nullopt;
    std::optional<std::string> source = std::nullopt;
    std::optional<std::int64_t> resultCount = std::nullopt;
    std::optional<std::string> savePath = std::nullopt;
    std::optional<bool> saved = std::nullopt;

    bool operator==(const AuditEntry&) const = default;

    nlohmann::ordered_json toJSON() const;
    static AuditEntry fromJSON(const JSONReader& in);
};

std::string_view rawValue(AuditEntry::Outcome outcome);

} // namespace vorn
