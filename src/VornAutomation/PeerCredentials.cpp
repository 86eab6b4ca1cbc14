#include "VornAutomation/PeerCredentials.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/Identity/ProductIdentity.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/Text/StringKeys.hpp"
#include "VornCore/VornError.hpp"

namespace vorn {

std::array<std::uint8_t, 32> AuditToken::data() const {
    std::array<std::uint8_t, 32> out{};
    for (std::size_t i = 0; i < words.size(); ++i)
        for (std::size_t byte = 0; byte < 4; ++byte)
            out[i * 4 + byte] = static_cast<std::uint8_t>(words[i] >> (8 * byte));
    return out;
}

nlohmann::ordered_json AuditToken::toJSON() const {
    return {{"words", std::vector<std::uint32_t>(words.begin(), words.end())}};
}

AuditToken AuditToken::fromJSON(const JSONReader& in) {
    const auto words = in.required<std::vector<std::uint32_t>>("words");
    // Every accessor reads a fixed word, so a short token could only ever be misread.
    if (words.size() != 8) in.fail("words", "must hold exactly 8 words");
    AuditToken token;
    std::copy(words.begin(), words.end(), token.words.begin());
    return token;
}

std::string PeerCredentials::processKey() const {
    if (auditToken)
        return std::to_string(auditToken->pid()) + "." + std::to_string(auditToken->pidVersion());
    if (startTime) return std::to_string(pid) + "." + std::to_string(*startTime);
    return std::to_string(pid);
}

nlohmann::ordered_json PeerCredentials::toJSON() const {
    nlohmann::ordered_json out = {{"pid", pid}, {"uid", uid}, {"gid", gid}};
    putIfPresent(out, "auditToken", auditToken);
    putIfPresent(out, "startTime", startTime);
    return out;
}

PeerCredentials PeerCredentials::fromJSON(const JSONReader& in) {
    return {.pid = in.required<std::int32_t>("pid"),
            .uid = in.required<std::uint32_t>("uid"),
            .gid = in.required<std::uint32_t>("gid"),
            .auditToken = in.optional<AuditToken>("auditToken"),
            .startTime = in.optional<std::uint64_t>("startTime")};
}

VornError PeerUIDPolicy::rejection(const PeerCredentials& credentials) const {
    const auto uid = std::to_string(credentials.uid);
    return VornError::permissionDenied(StringCatalogue::text(
        strings::peerUIDRejected, {{"product", ProductIdentity::name()}, {"uid", uid}}));
}

} // namespace vorn

std::size_t std::hash<vorn::AuditToken>::operator()(const vorn::AuditToken& token) const noexcept {
    std::size_t seed = 0;
    for (const auto word : token.words) vorn::hashCombine(seed, std::hash<std::uint32_t>{}(word));
    return seed;
}

std::size_t std::hash<vorn::PeerCredentials>::operator()(
    const vorn::PeerCredentials& credentials) const noexcept {
    return vorn::hashValues(credentials.pid, credentials.uid, credentials.gid,
                            credentials.auditToken, credentials.startTime);
}
