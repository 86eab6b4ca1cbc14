#include "VornVision/Sensitive/RedactionPreview.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using K = SensitiveKind;

TEST(RedactionPreviewTest, PreviewsByKind) {
    struct Case {
        K kind;
        std::string secret;
        std::string expected;
    };
    const std::vector<Case> cases{
        {K::highEntropyToken, "aB3dE5g", "•••• (7 chars)"},
        {K::highEntropyToken, "aB3dE5gH9k", "aB•••• (10 chars)"},
        {K::highEntropyToken, "aB3dE5gH9kLm", "aB3•••• (12 chars)"},
        {K::highEntropyToken, std::string(40, 'q'), "qqqq•••• (40 chars)"},
        {K::email, "ada@example.com", "•••@•••.com"},
        {K::email, "adam@example.co.uk", "a•••@•••.uk"},
        {K::email, "no-at-sign", "•••• (10 chars)"},
        {K::email, "@example.com", "•••• (12 chars)"},
        {K::phone, "+1 (650) 253-0042", "••• ••• ••42"},
        {K::phone, "5", "••• ••• ••5"},
        {K::creditCard, "4111111111111234", "•••• •••• •••• 1234"},
        {K::urlWithCredentials, "postgres://u:p@h", "postgres://•••:•••@•••"},
        {K::urlWithCredentials, "u:p@h", "://•••:•••@•••"},
        {K::ipv4, "192.168.1.20", "192.•.•.•"},
        {K::ipv6, "fe80::1", "••••:•••• (7 chars)"},
        {K::iban, "DE89 3704 0044 0532 0130 00", "DE•• •••• (22 chars)"},
        {K::usSSN, "123-45-6789", "•••-••-••••"},
        {K::password, "hunter22", "•••• (8 chars)"},
        {K::apiKey, "Zx9k2LmQ8", "•••• (9 chars)"},
        {K::bearerToken, "abcdef0123456789", "•••• (16 chars)"},
        {K::awsSecretKey, std::string(40, 'w'), "•••• (40 chars)"},
        {K::privateKey, "\n\n-----BEGIN RSA PRIVATE KEY-----\nMIIE",
         "-----BEGIN RSA PRIVATE KEY----- ••••"},
        {K::privateKey, "   \n-----BEGIN RSA PRIVATE KEY-----", "PRIVATE KEY ••••"},
        {K::privateKey, "-----BEGIN KEY-----", "PRIVATE KEY ••••"},
        {K::githubToken, "ghp_" + std::string(36, 'a'), "ghp_•••• (40 chars)"},
        {K::githubToken, "github_pat_" + std::string(50, 'b'), "github_pat_•••• (61 chars)"},
        {K::anthropicKey, "sk-ant-api03-abcdefgh", "sk-ant-api03-•••• (21 chars)"},
        {K::openAIKey, "sk-proj-abcdefgh", "sk-proj-•••• (16 chars)"},
        {K::slackToken, "https://hooks.slack.com/services/T0/B0/x",
         "https://hooks.slack.com/•••• (40 chars)"},
        {K::jwt, "eyJhbGciOi.eyJzdWIi.sig", "eyJ•••• (23 chars)"},
        // A value that is only the prefix, or has none, falls back on the generic form.
        {K::stripeKey, "sk_live_", "sk•••• (8 chars)"},
        {K::awsAccessKey, "ZZZZ1234567890123456", "ZZZZ•••• (20 chars)"},
    };
    for (const auto& [kind, secret, expected] : cases)
        EXPECT_EQ(RedactionPreview::make(kind, secret), expected)
            << rawValue(kind) << " " << secret;
}

TEST(RedactionPreviewTest, FormatPrefixesHaveTheirShapes) {
    const auto& table = RedactionPreview::formatPrefixes();
    const std::vector<std::pair<K, std::size_t>> counts{
        {K::awsAccessKey, 5}, {K::githubToken, 6},  {K::gitlabToken, 6},
        {K::slackToken, 8},   {K::stripeKey, 5},    {K::openAIKey, 4},
        {K::anthropicKey, 3}, {K::googleAPIKey, 2}, {K::jwt, 1}};
    for (const auto& [kind, count] : counts)
        EXPECT_EQ(table.at(kind).size(), count) << rawValue(kind);
    EXPECT_EQ(table.at(K::slackToken).front().size(), 24u);
    EXPECT_EQ(table.at(K::githubToken).front().size(), 11u);
}

TEST(RedactionPreviewTest, NeverShowsAWholeValue) {
    for (const auto kind : allSensitiveKinds()) {
        // An address's first number is its preview's only shown part; these texts are no addresses.
        if (kind == K::ipv4) continue;
        for (const std::string secret :
             {"hunter22", "123-45-6789", "Zx9k2LmQ8pT4", "ada@example.com"}) {
            const auto preview = RedactionPreview::make(kind, secret);
            EXPECT_EQ(preview.find(secret), std::string::npos) << rawValue(kind);
            EXPECT_NE(preview.find("\u2022"), std::string::npos) << rawValue(kind);
        }
    }
}

} // namespace
} // namespace vorn
