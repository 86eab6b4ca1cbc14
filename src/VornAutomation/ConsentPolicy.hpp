#pragma once

#include "VornAutomation/AutomationMethod.hpp"

#include "VornCore/JSON/JSONCodingOptions.hpp"

#include <nlohmann/json_fwd.hpp>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class JSONReader;
struct ClientIdentity;

// The four answers a user gives a client, in the order they are listed everywhere.
enum class ConsentDecision { allowOnce, allowSession, allowAlways, deny };

std::string_view rawValue(ConsentDecision decision);
std::optional<ConsentDecision> consentDecisionFromRawValue(std::string_view raw);

template <>
struct JSONDecoding<ConsentDecision> {
    static ConsentDecision fromJSON(const JSONReader& in);
};
template <>
struct JSONEncoding<ConsentDecision> {
    static nlohmann::ordered_json toJSON(ConsentDecision decision);
};

// One stored decision.
struct ConsentRecord {
    ConsentDecision decision = ConsentDecision::deny;
    Date decidedAt{};
    std::optional<std::string> sessionID = std::nullopt; // only with allowSession
    std::optional<Date> lastUsedAt = std::nullopt;
    // The SHA-256 of the program that was allowed. Paths are all that name a client here, and
    // anyone can put another program at a path, so an allow holds only for the program it was
    // given to; a deny keeps none and holds for whatever runs there.
    std::optional<std::string> executableDigest = std::nullopt;

    // True when this record lets a request through in the session, for the program with that
    // digest: allowAlways or allowSession of that session, with a matching digest.
    bool grants(std::string_view sessionID,
                const std::optional<std::string>& executableDigest) const;

    bool operator==(const ConsentRecord&) const = default;

    nlohmann::ordered_json toJSON() const;
    static ConsentRecord fromJSON(const JSONReader& in);
};

// Everything stored for one client. Scope keys that name no scope of this version are kept and
// written back, but never reported.
struct ClientConsent {
    std::string displayName{};
    std::optional<std::string> bundleIdentifier = std::nullopt;
    std::optional<std::string> executablePath = std::nullopt;
    std::map<std::string, ConsentRecord> scopes{};
    std::optional<std::map<std::string, ConsentRecord>> saveFolders = std::nullopt;

    const ConsentRecord* operator[](ConsentScope scope) const;
    void set(ConsentScope scope, std::optional<ConsentRecord> record);

    struct CoveringRecord {
        std::string folder; // the stored key
        ConsentRecord record;
    };
    // The record of the longest stored folder that is the folder or one of its ancestors, by
    // exact text: nothing is normalised or resolved.
    std::optional<CoveringRecord> saveFolderRecord(std::string_view covering) const;

    bool operator==(const ClientConsent&) const = default;

    nlohmann::ordered_json toJSON() const;
    static ClientConsent fromJSON(const JSONReader& in);
};

// The answer of a status query. `decision` is set only for `allowed`.
struct ConsentStatus {
    enum class Kind { allowed, denied, undecided };
    Kind kind = Kind::undecided;
    std::optional<ConsentDecision> decision = std::nullopt;

    static ConsentStatus allowed(ConsentDecision d) { return {Kind::allowed, d}; }
    static ConsentStatus denied() { return {Kind::denied, std::nullopt}; }
    static ConsentStatus undecided() { return {Kind::undecided, std::nullopt}; }

    bool operator==(const ConsentStatus&) const = default;
};

// The user's standing answers to agent clients, keyed by consent key: the whole content of the
// consent file. A plain value: queries change nothing and no operation fails; a missing client
// or record reads as undecided and makes a change do nothing. Session identifiers are the
// consent session's UUID text. Where a query takes the client's executable digest, an allow
// counts only when the record's digest equals it.
struct ConsentPolicy {
    static constexpr int currentVersion = 1;

    int version = currentVersion;
    std::map<std::string, ClientConsent> clients{};

    ConsentStatus status(const std::string& clientKey, ConsentScope scope,
                         std::string_view sessionID,
                         const std::optional<std::string>& executableDigest = std::nullopt) const;
    ConsentStatus
    saveFolderStatus(const std::string& clientKey, std::string_view folder,
                     std::string_view sessionID,
                     const std::optional<std::string>& executableDigest = std::nullopt) const;
    // In the scopes' declaration order.
    std::vector<ConsentScope>
    grantedScopes(const std::string& clientKey, std::string_view sessionID,
                  const std::optional<std::string>& executableDigest = std::nullopt) const;
    // Sorted by code points.
    std::vector<std::string>
    allowedSaveFolders(const std::string& clientKey, std::string_view sessionID,
                       const std::optional<std::string>& executableDigest = std::nullopt) const;

    // Stores the decision with the identity's current names; last used = decided = `at`. An
    // allow keeps the identity's executable digest.
    void record(ConsentDecision decision, const ClientIdentity& client, ConsentScope scope, Date at,
                std::string_view sessionID);
    void recordSaveFolder(ConsentDecision decision, const ClientIdentity& client,
                          const std::string& folder, Date at, std::string_view sessionID);
    // The settings' change of a known client's scope: keeps the replaced record's last use and
    // program digest. False, and nothing changed, when no client is stored under the key.
    bool record(ConsentDecision decision, const std::string& clientKey, ConsentScope scope, Date at,
                std::string_view sessionID);
    void touch(const std::string& clientKey, ConsentScope scope, Date at);
    // The folder is the stored key, exactly as saveFolderRecord returned it.
    void touchSaveFolder(const std::string& clientKey, const std::string& folder, Date at);
    // No scope: the whole client. A client left without records goes.
    void revoke(const std::string& clientKey, std::optional<ConsentScope> scope);
    void revokeSaveFolder(const std::string& clientKey, const std::string& folder);
    // Drops allow-once answers and session answers of other sessions; no time limit applies.
    void pruneExpired(std::string_view currentSession);

    bool operator==(const ConsentPolicy&) const = default;

    nlohmann::ordered_json toJSON() const;
    static ConsentPolicy fromJSON(const JSONReader& in);
};

} // namespace vorn
