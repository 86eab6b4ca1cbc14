#pragma once

#include "VornCore/JSON/JSONCodingTraits.hpp"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

namespace vorn {

// What a piece of sensitive text is. The wire names are what agents send and receive, what the
// clipboard history and the Library store and what the redaction settings list.
enum class SensitiveKind {
    email,
    phone,
    urlWithCredentials,
    ipv4,
    ipv6,
    creditCard,
    iban,
    usSSN,
    jwt,
    privateKey,
    awsAccessKey,
    awsSecretKey,
    githubToken,
    gitlabToken,
    slackToken,
    stripeKey,
    openAIKey,
    anthropicKey,
    googleAPIKey,
    bearerToken,
    password,
    apiKey,
    highEntropyToken,
};

// Every kind, in declaration order.
const std::array<SensitiveKind, 23>& allSensitiveKinds();

std::string_view rawValue(SensitiveKind kind);
// Exactly the 23 wire names: case-sensitive, no trimming, no aliases.
std::optional<SensitiveKind> sensitiveKindFromRawValue(std::string_view raw);

// Written as its wire name; any other string is a decoding error.
template <>
struct JSONDecoding<SensitiveKind> {
    static SensitiveKind fromJSON(const JSONReader& in);
};

template <>
struct JSONEncoding<SensitiveKind> {
    static nlohmann::ordered_json toJSON(SensitiveKind kind);
};

} // namespace vorn

template <>
struct std::hash<vorn::SensitiveKind> {
    std::size_t operator()(vorn::SensitiveKind kind) const noexcept {
        return std::hash<int>{}(static_cast<int>(kind));
    }
};
