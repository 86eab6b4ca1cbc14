#include "VornAutomation/ClientIdentity.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"

#include <fmt/format.h>
#include <openssl/evp.h>

#include <array>

namespace vorn {
namespace {

// The first 16 bytes of the SHA-256 digest as 32 lower-case hex digits: long enough to tell
// requirements apart, short enough to read in a consent record.
std::string shortDigest(const std::string& text) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    EVP_Digest(text.data(), text.size(), digest.data(), &size, EVP_sha256(), nullptr);
    std::string out;
    for (std::size_t i = 0; i < 16; ++i) out += fmt::format("{:02x}", digest[i]);
    return out;
}

bool nonEmpty(const std::optional<std::string>& value) { return value && !value->empty(); }

} // namespace

std::optional<std::string> CodeSignature::signerKey() const {
    if (isAppleSigned) return "apple";
    if (nonEmpty(teamIdentifier)) return "team:" + *teamIdentifier;
    if (nonEmpty(designatedRequirement))
        return "requirement:" + shortDigest(*designatedRequirement);
    return std::nullopt;
}

nlohmann::ordered_json CodeSignature::toJSON() const {
    nlohmann::ordered_json out = {{"identifier", identifier}};
    putIfPresent(out, "teamIdentifier", teamIdentifier);
    out["isAppleSigned"] = isAppleSigned;
    putIfPresent(out, "designatedRequirement", designatedRequirement);
    return out;
}

CodeSignature CodeSignature::fromJSON(const JSONReader& in) {
    return {.identifier = in.required<std::string>("identifier"),
            .teamIdentifier = in.optional<std::string>("teamIdentifier"),
            .isAppleSigned = in.required<bool>("isAppleSigned"),
            .designatedRequirement = in.optional<std::string>("designatedRequirement")};
}

std::string ClientIdentity::consentKey() const {
    if (bundleSignature) {
        if (const auto signer = bundleSignature->signerKey()) {
            // The signature's own identifier is the verified one; the bundle's declared
            // identifier only stands in when the signature has none.
            std::string id = bundleSignature->identifier;
            if (id.empty()) id = bundleIdentifier.value_or("");
            if (!id.empty()) return "bundle:" + id + "@" + *signer;
        }
    }
    if (nonEmpty(bundlePath)) return "path:" + *bundlePath;
    if (codeSignature && !codeSignature->identifier.empty())
        if (const auto signer = codeSignature->signerKey())
            return "codesign:" + codeSignature->identifier + "@" + *signer;
    if (nonEmpty(executablePath)) return "path:" + *executablePath;
    return "pid:" + std::to_string(pid);
}

std::optional<std::string> ClientIdentity::codeSigningIdentifier() const {
    if (!codeSignature) return std::nullopt;
    return codeSignature->identifier;
}

nlohmann::ordered_json ClientIdentity::toJSON() const {
    nlohmann::ordered_json out = {{"pid", pid}, {"uid", uid}};
    putIfPresent(out, "executablePath", executablePath);
    putIfPresent(out, "codeSignature", codeSignature);
    out["displayName"] = displayName;
    putIfPresent(out, "bundleIdentifier", bundleIdentifier);
    putIfPresent(out, "bundlePath", bundlePath);
    putIfPresent(out, "bundleSignature", bundleSignature);
    putIfPresent(out, "responsiblePID", responsiblePID);
    putIfPresent(out, "executableDigest", executableDigest);
    return out;
}

ClientIdentity ClientIdentity::fromJSON(const JSONReader& in) {
    return {.pid = in.required<std::int32_t>("pid"),
            .uid = in.required<std::uint32_t>("uid"),
            .executablePath = in.optional<std::string>("executablePath"),
            .codeSignature = in.optional<CodeSignature>("codeSignature"),
            .displayName = in.required<std::string>("displayName"),
            .bundleIdentifier = in.optional<std::string>("bundleIdentifier"),
            .bundlePath = in.optional<std::string>("bundlePath"),
            .bundleSignature = in.optional<CodeSignature>("bundleSignature"),
            .responsiblePID = in.optional<std::int32_t>("responsiblePID"),
            .executableDigest = in.optional<std::string>("executableDigest")};
}

} // namespace vorn

std::size_t
std::hash<vorn::CodeSignature>::operator()(const vorn::CodeSignature& signature) const noexcept {
    return vorn::hashValues(signature.identifier, signature.teamIdentifier, signature.isAppleSigned,
                            signature.designatedRequirement);
}

std::size_t
std::hash<vorn::ClientIdentity>::operator()(const vorn::ClientIdentity& identity) const noexcept {
    return vorn::hashValues(identity.pid, identity.uid, identity.executablePath,
                            identity.codeSignature, identity.displayName, identity.bundleIdentifier,
                            identity.bundlePath, identity.bundleSignature, identity.responsiblePID,
                            identity.executableDigest);
}
