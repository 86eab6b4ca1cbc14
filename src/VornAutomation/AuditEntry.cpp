#include "VornAutomation/AuditEntry.hpp"

#include "VornAutomation/ClientIdentity.hpp"
#include "VornAutomation/WireCoding.hpp"

#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/JSON/RawValues.hpp"

#include <nlohmann/json.hpp>

namespace vorn {
namespace {

constexpr RawValueTable<AuditEntry::Outcome, 3> outcomeRawValues{{
    {AuditEntry::Outcome::success, "success"},
    {AuditEntry::Outcome::denied, "denied"},
    {AuditEntry::Outcome::failed, "failed"},
}};

} // namespace

std::string_view rawValue(AuditEntry::Outcome outcome) {
    return rawValueIn(outcomeRawValues, outcome);
}

AuditEntry::Client::Client(std::string displayName_, std::string consentKey_, std::int32_t pid_,
                           std::optional<std::string> executablePath_,
                           std::optional<std::string> bundleIdentifier_,
                           std::optional<std::string> clientName_)
    : displayName(std::move(displayName_)), consentKey(std::move(consentKey_)), pid(pid_),
      executablePath(std::move(executablePath_)), bundleIdentifier(std::move(bundleIdentifier_)),
      clientName(std::move(clientName_)) {}

AuditEntry::Client::Client(const ClientIdentity& identity, std::optional<std::string> name)
    : Client(identity.displayName, identity.consentKey(), identity.pid, identity.executablePath,
             identity.bundleIdentifier, std::move(name)) {}

nlohmann::ordered_json AuditEntry::Client::toJSON() const {
    nlohmann::ordered_json out = {
        {"displayName", displayName}, {"consentKey", consentKey}, {"pid", pid}};
    putIfPresent(out, "executablePath", executablePath);
    putIfPresent(out, "bundleIdentifier", bundleIdentifier);
    putIfPresent(out, "clientName", clientName);
    return out;
}

AuditEntry::Client AuditEntry::Client::fromJSON(const JSONReader& in) {
    return {in.required<std::string>("displayName"),
            in.required<std::string>("consentKey"),
            in.required<std::int32_t>("pid"),
            in.optional<std::string>("executablePath"),
            in.optional<std::string>("bundleIdentifier"),
            in.optional<std::string>("clientName")};
}

nlohmann::ordered_json AuditEntry::toJSON() const {
    nlohmann::ordered_json out = {{"timestamp", WireCoding::encodeDate(timestamp)},
                                  {"client", client.toJSON()},
                                  {"method", method}};
    putIfPresent(out, "scope", scope);
    out["outcome"] = rawValue(outcome);
    putIfPresent(out, "errorCode", errorCode);
    putIfPresent(out, "outputPath", outputPath);
    putIfPresent(out, "consent", consent);
    putIfPresent(out, "additionalScopes", additionalScopes);
    putIfPresent(out, "source", source);
    putIfPresent(out, "resultCount", resultCount);
    putIfPresent(out, "savePath", savePath);
    putIfPresent(out, "saved", saved);
    return out;
}

AuditEntry AuditEntry::fromJSON(const JSONReader& in) {
    return {.timestamp = in.required<Date>("timestamp"),
            .client = in.required<Client>("client"),
            .method = in.required<std::string>("method"),
            .scope = in.optional<ConsentScope>("scope"),
            .outcome = in.requiredEnum("outcome", outcomeRawValues),
            .errorCode = in.optional<std::string>("errorCode"),
            .outputPath = in.optional<std::string>("outputPath"),
            .consent = in.optional<ConsentDecision>("consent"),
            .additionalScopes = in.optional<std::vector<ConsentScope>>("additionalScopes"),
            .source = in.optional<std::string>("source"),
            .resultCount = in.optional<std::int64_t>("resultCount"),
            .savePath = in.optional<std::string>("savePath"),
            .saved = in.optional<bool>("saved")};
}

} // namespace vorn
