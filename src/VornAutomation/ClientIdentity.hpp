#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace vorn {

class JSONReader;

// The facts of a verified code signature. Linux programs carry none, so the live inspector
// never finds one; the type stays because identities travel as JSON and consent keys of
// signed clients must be read back the same way everywhere.
struct CodeSignature {
    std::string identifier{};
    std::optional<std::string> teamIdentifier = std::nullopt;
    bool isAppleSigned = false;
    std::optional<std::string> designatedRequirement = std::nullopt;

    // Who signed the code: "apple", "team:<id>", "requirement:<32 hex digits>", or none for
    // ad hoc code and code that satisfies no requirement this system trusts.
    std::optional<std::string> signerKey() const;

    bool operator==(const CodeSignature&) const = default;

    nlohmann::ordered_json toJSON() const;
    static CodeSignature fromJSON(const JSONReader& in);
};

// The process behind an agent connection and the app it is attributed to. A plain value.
struct ClientIdentity {
    std::int32_t pid = 0;
    std::uint32_t uid = 0;
    std::optional<std::string> executablePath = std::nullopt;
    std::optional<CodeSignature> codeSignature = std::nullopt;
    std::string displayName{};
    std::optional<std::string> bundleIdentifier = std::nullopt;
    std::optional<std::string> bundlePath = std::nullopt;
    std::optional<CodeSignature> bundleSignature = std::nullopt;
    std::optional<std::int32_t> responsiblePID = std::nullopt;
    // The SHA-256 (64 lower-case hex digits) of the executable behind the consent key. With no
    // code signatures to prove who made a program, this is what tells the program a user
    // allowed from another one later put at the same path.
    std::optional<std::string> executableDigest = std::nullopt;

    // The key under which consent decisions, audit entries and agent-owned results are filed:
    // stable for a signed app wherever it lies, else its bundle or executable path, else the
    // process id. Always yields a key.
    std::string consentKey() const;
    std::optional<std::string> codeSigningIdentifier() const;

    bool operator==(const ClientIdentity&) const = default;

    nlohmann::ordered_json toJSON() const;
    static ClientIdentity fromJSON(const JSONReader& in);
};

} // namespace vorn

template <>
struct std::hash<vorn::CodeSignature> {
    std::size_t operator()(const vorn::CodeSignature& signature) const noexcept;
};

template <>
struct std::hash<vorn::ClientIdentity> {
    std::size_t operator()(const vorn::ClientIdentity& identity) const noexcept;
};
