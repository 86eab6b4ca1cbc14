#include "VornVision/Sensitive/RedactionCategory.hpp"

#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/JSON/RawValues.hpp"

#include <nlohmann/json.hpp>

#include <map>

namespace vorn {

namespace {

constexpr RawValueTable<RedactionCategory, 9> categoryRawValues{{
    {RedactionCategory::emails, "emails"},
    {RedactionCategory::phoneNumbers, "phone_numbers"},
    {RedactionCategory::cardNumbers, "card_numbers"},
    {RedactionCategory::bankAccounts, "bank_accounts"},
    {RedactionCategory::socialSecurityNumbers, "social_security_numbers"},
    {RedactionCategory::ipAddresses, "ip_addresses"},
    {RedactionCategory::passwords, "passwords"},
    {RedactionCategory::keysAndTokens, "keys_and_tokens"},
    {RedactionCategory::privateKeys, "private_keys"},
}};

const std::map<RedactionCategory, SensitiveKindSet>& kindTable() {
    using K = SensitiveKind;
    static const std::map<RedactionCategory, SensitiveKindSet> table{
        {RedactionCategory::emails, {K::email}},
        {RedactionCategory::phoneNumbers, {K::phone}},
        {RedactionCategory::cardNumbers, {K::creditCard}},
        {RedactionCategory::bankAccounts, {K::iban}},
        {RedactionCategory::socialSecurityNumbers, {K::usSSN}},
        {RedactionCategory::ipAddresses, {K::ipv4, K::ipv6}},
        {RedactionCategory::passwords, {K::password, K::apiKey, K::urlWithCredentials}},
        {RedactionCategory::keysAndTokens,
         {K::jwt, K::awsAccessKey, K::awsSecretKey, K::githubToken, K::gitlabToken, K::slackToken,
          K::stripeKey, K::openAIKey, K::anthropicKey, K::googleAPIKey, K::bearerToken,
          K::highEntropyToken}},
        {RedactionCategory::privateKeys, {K::privateKey}},
    };
    return table;
}

} // namespace

namespace RedactionCategories {

const std::array<RedactionCategory, 9>& allCases() {
    static const std::array<RedactionCategory, 9> cases = [] {
        std::array<RedactionCategory, 9> out{};
        for (std::size_t i = 0; i < categoryRawValues.size(); ++i)
            out[i] = categoryRawValues[i].first;
        return out;
    }();
    return cases;
}

const SensitiveKindSet& kinds(RedactionCategory category) { return kindTable().at(category); }

RedactionCategory of(SensitiveKind kind) {
    for (const auto category : allCases())
        if (kinds(category).contains(kind)) return category;
    return RedactionCategory::keysAndTokens; // unreachable while the table covers every kind
}

SensitiveKindSet kinds(const RedactionCategorySet& enabled) {
    SensitiveKindSet out;
    for (const auto category : enabled) out.insert(kinds(category).begin(), kinds(category).end());
    return out;
}

} // namespace RedactionCategories

std::string_view rawValue(RedactionCategory category) {
    return rawValueIn(categoryRawValues, category);
}

std::optional<RedactionCategory> redactionCategoryFromRawValue(std::string_view raw) {
    return caseFromRawValue(categoryRawValues, raw);
}

RedactionCategory JSONDecoding<RedactionCategory>::fromJSON(const JSONReader& in) {
    return in.asEnum(categoryRawValues);
}

nlohmann::ordered_json JSONEncoding<RedactionCategory>::toJSON(RedactionCategory category) {
    return std::string(rawValue(category));
}

} // namespace vorn
