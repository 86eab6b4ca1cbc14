// Every kind: texts it must be found in, and look-alikes it must not be found in.

#include "VornVision/Sensitive/RedactionRules.hpp"
#include "VornVision/Sensitive/SensitiveDataDetector.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

using K = SensitiveKind;

struct KindCase {
    K kind;
    std::string text;
    std::string value; // the text the hit must cover; empty: the kind must not be reported
};

const std::string jwtHeader = "eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9";
const std::string jwtPayload = "eyJzdWIiOiIxMjM0NTY3ODkwIn0";
const std::string jwtSignature = "dozjgNryP4J3jVmNHl0w5N_XgL0n3I9PlFUP0THsR8U";

std::vector<KindCase> kindCases() {
    const std::string ghToken = "ghp_aB3dE5gH7jK9mN1pQ3rS5tU7vW9xY1zA2bC4";
    const std::string stripe = "sk_live_4eC39HqLyjWDarjtT1zdp7dc";
    const std::string anthropic = "sk-ant-api03-Xy7kP2mQ9rT4wZ8nB3vC6dF1gH5jL0";
    const std::string openai = "sk-proj-A1b2C3d4E5f6G7h8I9j0K1l2M3n4";
    const std::string google = "AIzaSyA1b2C3d4E5f6G7h8I9j0K1l2M3n4O5p6Q";
    return {
        {K::email, "write to ada.lovelace@example.com today", "ada.lovelace@example.com"},
        {K::email, "icon@2x.png", ""},
        {K::email, "logo@1.5x.jpeg", ""},
        {K::phone, "call +1 650-253-0000 now", "+1 650-253-0000"},
        {K::phone, "office (415) 555-0132", "(415) 555-0132"},
        {K::phone, "415.555.0132", "415.555.0132"},
        {K::phone, "on 2024-01-02 we met", ""},
        {K::phone, "4155550132", ""},
        {K::phone, "1234-12-05", ""},
        {K::urlWithCredentials, "db postgres://admin:s3cretPw@db.example.com/app",
         "postgres://admin:s3cretPw@db.example.com/app"},
        {K::urlWithCredentials, "postgres://admin:<password>@db.example.com/app", ""},
        {K::urlWithCredentials, "https://user:${PASS}@example.com", ""},
        {K::ipv4, "server at 192.168.1.20 is up", "192.168.1.20"},
        {K::ipv4, "subnet 10.0.0.0/24", "10.0.0.0/24"},
        {K::ipv4, "localhost 127.0.0.1", ""},
        {K::ipv4, "version 1.2.3.4", ""},
        {K::ipv4, "192.168.01.1", ""},
        {K::ipv4, "0.0.0.0", ""},
        {K::ipv6, "addr 2001:db8:85a3::8a2e:370:7334 ok", "2001:db8:85a3::8a2e:370:7334"},
        {K::ipv6, "link fe80::1ff:fe23:4567:890a%eth0", "fe80::1ff:fe23:4567:890a%eth0"},
        {K::ipv6, "at 12:34:56 sharp", ""},
        {K::creditCard, "card 4111 1111 1111 1111 exp", "4111 1111 1111 1111"},
        {K::creditCard, "amex 3782-822463-10005", "3782-822463-10005"},
        {K::creditCard, "card 4111 1111 1111 1112", ""},
        {K::creditCard, "id 1234 5678 9012 3456", ""},
        {K::iban, "IBAN DE89 3704 0044 0532 0130 00.", "DE89 3704 0044 0532 0130 00"},
        {K::iban, "GB82WEST12345698765432", "GB82WEST12345698765432"},
        {K::iban, "DE89 3704 0044 0532 0130 01", ""},
        {K::iban, "DE89370400440532013000X", ""},
        {K::usSSN, "SSN: 123-45-6789", "123-45-6789"},
        {K::usSSN, "social security 123 45 6789", "123 45 6789"},
        {K::usSSN, "ref 666-12-3456", ""},
        {K::usSSN, "ref 900-12-3456", ""},
        {K::usSSN, "ref 123 45 6789", ""},
        {K::jwt, "token " + jwtHeader + "." + jwtPayload + "." + jwtSignature,
         jwtHeader + "." + jwtPayload + "." + jwtSignature},
        {K::jwt, "eyJub3RhbGciOjF9." + jwtPayload + ".abc",
         "eyJub3RhbGciOjF9." + jwtPayload + ".abc"},
        {K::jwt, "eyJub3RhbGciOjF9.abcdefgh.abc", ""},
        {K::privateKey, "-----BEGIN PRIVATE KEY----- MIIEvQIBADANBg -----END PRIVATE KEY-----",
         "-----BEGIN PRIVATE KEY----- MIIEvQIBADANBg -----END PRIVATE KEY-----"},
        {K::privateKey, "-----BEGIN PUBLIC KEY-----", ""},
        {K::awsAccessKey, "key AKIAIOSFODNN7EXAMPLE", "AKIAIOSFODNN7EXAMPLE"},
        {K::awsAccessKey, "AKIAIOSFODNN7EXAMPL", ""},
        {K::awsAccessKey, "XAKIAIOSFODNN7EXAMPLE", ""},
        {K::awsSecretKey, "aws_secret_access_key wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY",
         "wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY"},
        {K::awsSecretKey, "value wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY", ""},
        {K::githubToken, "GITHUB=" + ghToken, ghToken},
        {K::githubToken, "ghx_aB3dE5gH7jK9mN1pQ3rS5tU7vW9xY1zA2bC4", ""},
        {K::githubToken, "ghp_short123", ""},
        {K::gitlabToken, "glpat-xY7kP2mQ9rT4wZ8nB3vC", "glpat-xY7kP2mQ9rT4wZ8nB3vC"},
        {K::gitlabToken, "glxyz-xY7kP2mQ9rT4wZ8nB3vC", ""},
        {K::slackToken, "xoxb-1234567890-abcdefghij", "xoxb-1234567890-abcdefghij"},
        {K::slackToken, "hook https://hooks.slack.com/services/T0123ABCD/B0123ABCD/abcDEF123ghi",
         "https://hooks.slack.com/services/T0123ABCD/B0123ABCD/abcDEF123ghi"},
        {K::slackToken, "xoxq-1234567890-abcdefghij", ""},
        {K::stripeKey, "STRIPE " + stripe, stripe},
        {K::stripeKey, "pk_live_4eC39HqLyjWDarjtT1zdp7dc", ""},
        {K::openAIKey, "OPENAI " + openai, openai},
        {K::openAIKey, "sk-abcdefghijklmnopqrstuvwxyzabcd", ""},
        {K::anthropicKey, "key " + anthropic, anthropic},
        {K::anthropicKey, "sk-ant-short", ""},
        {K::googleAPIKey, "maps " + google, google},
        {K::googleAPIKey, "ya29.a0AfH6SMBx7kP2mQ9rT4wZ8nB3vC", "ya29.a0AfH6SMBx7kP2mQ9rT4wZ8nB3vC"},
        {K::googleAPIKey, "AIzaSyA1b2C3d4E5f6G7h8I9j0K1l2M3n4O5p6", ""},
        {K::bearerToken, "Authorization: Bearer abcdef0123456789abcdef", "abcdef0123456789abcdef"},
        {K::bearerToken, "Bearer abcdefghijklmnopqrstuvwxyz", ""},
        {K::password, "password = \"hunter22\"", "hunter22"},
        {K::password, "pwd: Tr0ub4dor&3", "Tr0ub4dor&3"},
        {K::password, "password: hunter", ""},
        {K::password, "password: \"none\"", ""},
        {K::apiKey, "api_key=Zx9k2LmQ8", "Zx9k2LmQ8"},
        {K::apiKey, "auth_token: 'q8W3e7R1t5Y9'", "q8W3e7R1t5Y9"},
        {K::apiKey, "api_key=<your-key>", ""},
        {K::highEntropyToken, "secret Q2h3kLm9Pz7XvB4nR8sT1wY6", "Q2h3kLm9Pz7XvB4nR8sT1wY6"},
        {K::highEntropyToken, "see user-profile-settings-page-v2 now", ""},
        {K::highEntropyToken, "id 123e4567-e89b-12d3-a456-426614174000", ""},
        {K::highEntropyToken, "mixed aB1cD2eF3gH4", "aB1cD2eF3gH4"},
    };
}

TEST(SensitiveKindTableTest, FindsEachKindAndSkipsItsLookAlikes) {
    const auto detector = RedactionRules::all().detector();
    for (const auto& [kind, text, value] : kindCases()) {
        const auto matches = detector.detectInString(text);
        const SensitiveTextMatch* hit = nullptr;
        for (const auto& match : matches)
            if (match.kind == kind) hit = &match;
        if (value.empty()) {
            EXPECT_EQ(hit, nullptr) << rawValue(kind) << " found in: " << text;
            continue;
        }
        ASSERT_NE(hit, nullptr) << rawValue(kind) << " not found in: " << text;
        ASSERT_EQ(hit->characterRanges.size(), 1u) << text;
        const auto start = text.find(value);
        ASSERT_NE(start, std::string::npos);
        // The texts are ASCII, so byte and character positions agree.
        EXPECT_EQ(hit->characterRanges.front(),
                  (CharacterRange{static_cast<std::int64_t>(start),
                                  static_cast<std::int64_t>(start + value.size())}))
            << rawValue(kind) << " in: " << text;
        EXPECT_EQ(hit->preview.find(value), std::string::npos)
            << "preview shows the value: " << hit->preview;
        EXPECT_NE(hit->preview.find("\u2022"), std::string::npos) << hit->preview;
        EXPECT_GE(hit->confidence, 0.5);
        EXPECT_LE(hit->confidence, 1.0);
    }
}

TEST(SensitiveKindTableTest, EveryKindHasACase) {
    SensitiveKindSet found, missed;
    for (const auto& [kind, text, value] : kindCases())
        (value.empty() ? missed : found).insert(kind);
    EXPECT_EQ(found.size(), 23u);
    EXPECT_EQ(missed.size(), 23u);
}

} // namespace
} // namespace vorn
