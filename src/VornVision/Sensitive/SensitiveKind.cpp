#include "VornVision/Sensitive/SensitiveKind.hpp"

#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/JSON/RawValues.hpp"

#include <nlohmann/json.hpp>

namespace vorn {

namespace {

constexpr RawValueTable<SensitiveKind, 23> kindRawValues{{
    {SensitiveKind::email, "email"},
    {SensitiveKind::phone, "phone"},
    {SensitiveKind::urlWithCredentials, "url_with_credentials"},
    {SensitiveKind::ipv4, "ipv4"},
    {SensitiveKind::ipv6, "ipv6"},
    {SensitiveKind::creditCard, "credit_card"},
    {SensitiveKind::iban, "iban"},
    {SensitiveKind::usSSN, "us_ssn"},
    {SensitiveKind::jwt, "jwt"},
    {SensitiveKind::privateKey, "private_key"},
    {SensitiveKind::awsAccessKey, "aws_access_key"},
    {SensitiveKind::awsSecretKey, "aws_secret_key"},
    {SensitiveKind::githubToken, "github_token"},
    {SensitiveKind::gitlabToken, "gitlab_token"},
    {SensitiveKind::slackToken, "slack_token"},
    {SensitiveKind::stripeKey, "stripe_key"},
    {SensitiveKind::openAIKey, "openai_key"},
    {SensitiveKind::anthropicKey, "anthropic_key"},
    {SensitiveKind::googleAPIKey, "google_api_key"},
    {SensitiveKind::bearerToken, "bearer_token"},
    {SensitiveKind::password, "password"},
    {SensitiveKind::apiKey, "api_key"},
    {SensitiveKind::highEntropyToken, "high_entropy_token"},
}};

} // namespace

const std::array<SensitiveKind, 23>& allSensitiveKinds() {
    static const std::array<SensitiveKind, 23> kinds = [] {
        std::array<SensitiveKind, 23> out{};
        for (std::size_t i = 0; i < kindRawValues.size(); ++i) out[i] = kindRawValues[i].first;
        return out;
    }();
    return kinds;
}

std::string_view rawValue(SensitiveKind kind) { return rawValueIn(kindRawValues, kind); }

std::optional<SensitiveKind> sensitiveKindFromRawValue(std::string_view raw) {
    return caseFromRawValue(kindRawValues, raw);
}

SensitiveKind JSONDecoding<SensitiveKind>::fromJSON(const JSONReader& in) {
    return in.asEnum(kindRawValues);
}

nlohmann::ordered_json JSONEncoding<SensitiveKind>::toJSON(SensitiveKind kind) {
    return std::string(rawValue(kind));
}

} // namespace vorn
