#include "VornAutomation/ConsentPolicy.hpp"

#include "VornAutomation/ClientIdentity.hpp"
#include "VornAutomation/WireCoding.hpp"

#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/JSON/RawValues.hpp"
#include "VornCore/Text/TextForms.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

namespace vorn {
namespace {

constexpr RawValueTable<ConsentDecision, 4> decisionRawValues{{
    {ConsentDecision::allowOnce, "allowOnce"},
    {ConsentDecision::allowSession, "allowSession"},
    {ConsentDecision::allowAlways, "allowAlways"},
    {ConsentDecision::deny, "deny"},
}};

bool isAllow(ConsentDecision decision) { return decision != ConsentDecision::deny; }

std::string upperCased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

ConsentStatus statusOf(const ConsentRecord& record, std::string_view sessionID,
                       const std::optional<std::string>& executableDigest) {
    if (record.decision == ConsentDecision::deny) return ConsentStatus::denied();
    if (record.grants(sessionID, executableDigest)) return ConsentStatus::allowed(record.decision);
    return ConsentStatus::undecided();
}

bool survivesPruning(const ConsentRecord& record, std::string_view session) {
    switch (record.decision) {
    case ConsentDecision::allowAlways:
    case ConsentDecision::deny:
        return true;
    case ConsentDecision::allowSession:
        return record.sessionID && *record.sessionID == session;
    case ConsentDecision::allowOnce:
        return false;
    }
    return false;
}

ConsentRecord newRecord(ConsentDecision decision, Date at, std::string_view sessionID,
                        const std::optional<std::string>& executableDigest) {
    return {.decision = decision,
            .decidedAt = at,
            .sessionID = decision == ConsentDecision::allowSession
                             ? std::optional<std::string>(upperCased(std::string(sessionID)))
                             : std::nullopt,
            .lastUsedAt = at,
            .executableDigest = isAllow(decision) ? executableDigest : std::nullopt};
}

ClientConsent& clientFor(std::map<std::string, ClientConsent>& clients,
                         const ClientIdentity& client) {
    ClientConsent& stored = clients[client.consentKey()];
    stored.displayName = client.displayName;
    stored.bundleIdentifier = client.bundleIdentifier;
    stored.executablePath = client.executablePath;
    return stored;
}

std::map<std::string, ConsentRecord> recordsFrom(const JSONReader& in) {
    std::map<std::string, ConsentRecord> out;
    for (const auto& [key, value] : in.members()) out.emplace(key, value.as<ConsentRecord>());
    return out;
}

nlohmann::ordered_json recordsJSON(const std::map<std::string, ConsentRecord>& records) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& [key, record] : records) out[key] = record.toJSON();
    return out;
}

} // namespace

std::string_view rawValue(ConsentDecision decision) {
    return rawValueIn(decisionRawValues, decision);
}

std::optional<ConsentDecision> consentDecisionFromRawValue(std::string_view raw) {
    return caseFromRawValue(decisionRawValues, raw);
}

ConsentDecision JSONDecoding<ConsentDecision>::fromJSON(const JSONReader& in) {
    return in.asEnum(decisionRawValues);
}

nlohmann::ordered_json JSONEncoding<ConsentDecision>::toJSON(ConsentDecision decision) {
    return std::string(rawValue(decision));
}

bool ConsentRecord::grants(std::string_view session,
                           const std::optional<std::string>& digest) const {
    const bool standing = decision == ConsentDecision::allowAlways ||
                          (decision == ConsentDecision::allowSession && sessionID &&
                           upperCased(*sessionID) == upperCased(std::string(session)));
    return standing && executableDigest == digest;
}

nlohmann::ordered_json ConsentRecord::toJSON() const {
    nlohmann::ordered_json out = {{"decision", rawValue(decision)},
                                  {"decidedAt", WireCoding::encodeDate(decidedAt)}};
    putIfPresent(out, "sessionID", sessionID);
    if (lastUsedAt) out["lastUsedAt"] = WireCoding::encodeDate(*lastUsedAt);
    putIfPresent(out, "executableDigest", executableDigest);
    return out;
}

ConsentRecord ConsentRecord::fromJSON(const JSONReader& in) {
    ConsentRecord record{.decision = in.required<ConsentDecision>("decision"),
                         .decidedAt = in.required<Date>("decidedAt"),
                         .sessionID = in.optional<std::string>("sessionID"),
                         .lastUsedAt = in.optional<Date>("lastUsedAt"),
                         .executableDigest = in.optional<std::string>("executableDigest")};
    if (record.sessionID && !isUUIDText(*record.sessionID)) in.fail("sessionID", "is not a UUID");
    return record;
}

const ConsentRecord* ClientConsent::operator[](ConsentScope scope) const {
    const auto found = scopes.find(std::string(rawValue(scope)));
    return found == scopes.end() ? nullptr : &found->second;
}

void ClientConsent::set(ConsentScope scope, std::optional<ConsentRecord> record) {
    const std::string key(rawValue(scope));
    if (record)
        scopes[key] = std::move(*record);
    else
        scopes.erase(key);
}

std::optional<ClientConsent::CoveringRecord>
ClientConsent::saveFolderRecord(std::string_view covering) const {
    if (!saveFolders) return std::nullopt;
    std::optional<CoveringRecord> found;
    for (const auto& [folder, record] : *saveFolders) {
        const bool covers = covering == folder ||
                            (covering.size() > folder.size() && covering.starts_with(folder) &&
                             (folder == "/" || covering[folder.size()] == '/'));
        // Every covering key is a prefix of the same text ending where a component ends, so
        // the one with more bytes is also the one with more characters.
        if (covers && (!found || folder.size() > found->folder.size()))
            found = CoveringRecord{folder, record};
    }
    return found;
}

nlohmann::ordered_json ClientConsent::toJSON() const {
    nlohmann::ordered_json out = {{"displayName", displayName}};
    putIfPresent(out, "bundleIdentifier", bundleIdentifier);
    putIfPresent(out, "executablePath", executablePath);
    out["scopes"] = recordsJSON(scopes);
    if (saveFolders) out["saveFolders"] = recordsJSON(*saveFolders);
    return out;
}

ClientConsent ClientConsent::fromJSON(const JSONReader& in) {
    ClientConsent client{.displayName = in.required<std::string>("displayName"),
                         .bundleIdentifier = in.optional<std::string>("bundleIdentifier"),
                         .executablePath = in.optional<std::string>("executablePath"),
                         .scopes = recordsFrom(in.member("scopes"))};
    if (const auto folders = in.optionalMember("saveFolders"))
        client.saveFolders = recordsFrom(*folders);
    return client;
}

ConsentStatus ConsentPolicy::status(const std::string& clientKey, ConsentScope scope,
                                    std::string_view sessionID,
                                    const std::optional<std::string>& executableDigest) const {
    const auto client = clients.find(clientKey);
    if (client == clients.end()) return ConsentStatus::undecided();
    const ConsentRecord* record = client->second[scope];
    if (!record) return ConsentStatus::undecided();
    return statusOf(*record, sessionID, executableDigest);
}

ConsentStatus
ConsentPolicy::saveFolderStatus(const std::string& clientKey, std::string_view folder,
                                std::string_view sessionID,
                                const std::optional<std::string>& executableDigest) const {
    const auto client = clients.find(clientKey);
    if (client == clients.end()) return ConsentStatus::undecided();
    const auto covering = client->second.saveFolderRecord(folder);
    if (!covering) return ConsentStatus::undecided();
    return statusOf(covering->record, sessionID, executableDigest);
}

std::vector<ConsentScope>
ConsentPolicy::grantedScopes(const std::string& clientKey, std::string_view sessionID,
                             const std::optional<std::string>& executableDigest) const {
    std::vector<ConsentScope> out;
    for (const ConsentScope scope : allConsentScopes())
        if (status(clientKey, scope, sessionID, executableDigest).kind ==
            ConsentStatus::Kind::allowed)
            out.push_back(scope);
    return out;
}

std::vector<std::string>
ConsentPolicy::allowedSaveFolders(const std::string& clientKey, std::string_view sessionID,
                                  const std::optional<std::string>& executableDigest) const {
    std::vector<std::string> out;
    const auto client = clients.find(clientKey);
    if (client == clients.end() || !client->second.saveFolders) return out;
    for (const auto& [folder, record] : *client->second.saveFolders)
        if (record.grants(sessionID, executableDigest)) out.push_back(folder);
    // Byte order of UTF-8 is code point order.
    std::sort(out.begin(), out.end());
    return out;
}

void ConsentPolicy::record(ConsentDecision decision, const ClientIdentity& client,
                           ConsentScope scope, Date at, std::string_view sessionID) {
    clientFor(clients, client)
        .set(scope, newRecord(decision, at, sessionID, client.executableDigest));
}

void ConsentPolicy::recordSaveFolder(ConsentDecision decision, const ClientIdentity& client,
                                     const std::string& folder, Date at,
                                     std::string_view sessionID) {
    ClientConsent& stored = clientFor(clients, client);
    if (!stored.saveFolders) stored.saveFolders.emplace();
    (*stored.saveFolders)[folder] = newRecord(decision, at, sessionID, client.executableDigest);
}

bool ConsentPolicy::record(ConsentDecision decision, const std::string& clientKey,
                           ConsentScope scope, Date at, std::string_view sessionID) {
    const auto client = clients.find(clientKey);
    if (client == clients.end()) return false;
    const ConsentRecord* replaced = client->second[scope];
    ConsentRecord record =
        newRecord(decision, at, sessionID,
                  replaced ? replaced->executableDigest : std::optional<std::string>());
    record.lastUsedAt = replaced ? replaced->lastUsedAt : std::nullopt;
    client->second.set(scope, std::move(record));
    return true;
}

void ConsentPolicy::touch(const std::string& clientKey, ConsentScope scope, Date at) {
    const auto client = clients.find(clientKey);
    if (client == clients.end()) return;
    const auto record = client->second.scopes.find(std::string(rawValue(scope)));
    if (record != client->second.scopes.end()) record->second.lastUsedAt = at;
}

void ConsentPolicy::touchSaveFolder(const std::string& clientKey, const std::string& folder,
                                    Date at) {
    const auto client = clients.find(clientKey);
    if (client == clients.end() || !client->second.saveFolders) return;
    const auto record = client->second.saveFolders->find(folder);
    if (record != client->second.saveFolders->end()) record->second.lastUsedAt = at;
}

void ConsentPolicy::revoke(const std::string& clientKey, std::optional<ConsentScope> scope) {
    if (!scope) {
        clients.erase(clientKey);
        return;
    }
    const auto client = clients.find(clientKey);
    if (client == clients.end()) return;
    client->second.set(*scope, std::nullopt);
    const auto& folders = client->second.saveFolders;
    if (client->second.scopes.empty() && (!folders || folders->empty())) clients.erase(client);
}

void ConsentPolicy::revokeSaveFolder(const std::string& clientKey, const std::string& folder) {
    const auto client = clients.find(clientKey);
    if (client == clients.end() || !client->second.saveFolders) return;
    auto& folders = client->second.saveFolders;
    folders->erase(folder);
    if (folders->empty()) folders.reset();
    if (client->second.scopes.empty() && !folders) clients.erase(client);
}

void ConsentPolicy::pruneExpired(std::string_view currentSession) {
    const auto prune = [&](std::map<std::string, ConsentRecord>& records) {
        std::erase_if(records, [&](const auto& entry) {
            return !survivesPruning(entry.second, currentSession);
        });
    };
    for (auto client = clients.begin(); client != clients.end();) {
        prune(client->second.scopes);
        auto& folders = client->second.saveFolders;
        if (folders) {
            prune(*folders);
            if (folders->empty()) folders.reset();
        }
        if (client->second.scopes.empty() && !folders)
            client = clients.erase(client);
        else
            ++client;
    }
}

nlohmann::ordered_json ConsentPolicy::toJSON() const {
    nlohmann::ordered_json out = {{"version", version}};
    nlohmann::ordered_json stored = nlohmann::ordered_json::object();
    for (const auto& [key, client] : clients) stored[key] = client.toJSON();
    out["clients"] = std::move(stored);
    return out;
}

ConsentPolicy ConsentPolicy::fromJSON(const JSONReader& in) {
    ConsentPolicy policy{.version = in.required<int>("version")};
    for (const auto& [key, client] : in.member("clients").members())
        policy.clients.emplace(key, client.as<ClientConsent>());
    return policy;
}

} // namespace vorn
