#pragma once

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace vorn {

class JSONReader;
class VornError;

// A kernel audit token, word for word. Linux has none, so live credentials never carry one;
// the type stays for identities that arrive as JSON from elsewhere. Always eight words: a
// decoded token of any other length is refused.
struct AuditToken {
    std::array<std::uint32_t, 8> words{};

    std::uint32_t effectiveUID() const { return words[1]; }
    std::int32_t pid() const { return static_cast<std::int32_t>(words[5]); }
    std::int32_t pidVersion() const { return static_cast<std::int32_t>(words[7]); }
    // The eight words in order, each little-endian.
    std::array<std::uint8_t, 32> data() const;

    bool operator==(const AuditToken&) const = default;

    nlohmann::ordered_json toJSON() const;
    static AuditToken fromJSON(const JSONReader& in);
};

// What the kernel reports about the peer of a socket (SO_PEERCRED: the ids the peer had when
// it connected), with the peer's start time, which tells it apart from a later process that
// reuses its id as an audit token's pid version would.
struct PeerCredentials {
    std::int32_t pid = 0;
    std::uint32_t uid = 0;
    std::uint32_t gid = 0;
    std::optional<AuditToken> auditToken = std::nullopt;
    // Clock ticks after boot; absent when the peer had exited by the time it was read.
    std::optional<std::uint64_t> startTime = std::nullopt;

    // Names the peer process for counting its connections: the token's pid and pid version,
    // else the pid and the start time, else the pid alone.
    std::string processKey() const;

    bool operator==(const PeerCredentials&) const = default;

    nlohmann::ordered_json toJSON() const;
    static PeerCredentials fromJSON(const JSONReader& in);
};

// The same-user rule every connection passes before anything else happens. Keeps no state.
struct PeerUIDPolicy {
    std::uint32_t allowedUID = 0;

    // Compares the credentials' uid field, never a token's effective uid.
    bool permits(const PeerCredentials& credentials) const { return credentials.uid == allowedUID; }
    // permission_denied, naming the product and the peer's uid; no reason.
    VornError rejection(const PeerCredentials& credentials) const;

    bool operator==(const PeerUIDPolicy&) const = default;
};

} // namespace vorn

template <>
struct std::hash<vorn::AuditToken> {
    std::size_t operator()(const vorn::AuditToken& token) const noexcept;
};

template <>
struct std::hash<vorn::PeerCredentials> {
    std::size_t operator()(const vorn::PeerCredentials& credentials) const noexcept;
};
