#include "VornVision/Sensitive/SensitiveChecks.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(SensitiveChecksTest, ShannonEntropy) {
    EXPECT_DOUBLE_EQ(SensitiveChecks::shannonEntropy(""), 0);
    EXPECT_DOUBLE_EQ(SensitiveChecks::shannonEntropy("aaaa"), 0);
    EXPECT_DOUBLE_EQ(SensitiveChecks::shannonEntropy("abcd"), 2.0);
    EXPECT_DOUBLE_EQ(SensitiveChecks::shannonEntropy("0123456789abcdef"), 4.0);
    EXPECT_DOUBLE_EQ(SensitiveChecks::shannonEntropy("aA"), 1.0);
    EXPECT_DOUBLE_EQ(SensitiveChecks::shannonEntropy("e\u0301e\u0301"), 0); // one character, twice
}

TEST(SensitiveChecksTest, JWTHeader) {
    EXPECT_TRUE(SensitiveChecks::isJWTHeader(
        "eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9"));                    // {"alg":"HS256","typ":"JWT"}
    EXPECT_TRUE(SensitiveChecks::isJWTHeader("eyJ0eXAiOiJKV1QifQ")); // {"typ":"JWT"}, padded
    EXPECT_FALSE(SensitiveChecks::isJWTHeader("eyJub3RhbGciOjF9"));  // {"notalg":1}
    EXPECT_FALSE(SensitiveChecks::isJWTHeader("WyJhbGciXQ"));        // ["alg"]
    EXPECT_FALSE(SensitiveChecks::isJWTHeader("ImFsZyI"));           // "alg"
    EXPECT_FALSE(SensitiveChecks::isJWTHeader("eyJhbGci*iJIUzI1NiJ9"));
    EXPECT_FALSE(SensitiveChecks::isJWTHeader(""));
}

TEST(SensitiveChecksTest, Placeholders) {
    for (const auto* text :
         {"", "aaaaaaa", "********", "\u2022\u2022\u2022", "xxXX", "<password>", "${DB_PASSWORD}",
          "{{ secret }}", "$(cat key)", "%PASS%", "\"none\"", "NULL", "Your_Password", "n/a"})
        EXPECT_TRUE(SensitiveChecks::isPlaceholderValue(text)) << text;
    for (const auto* text : {"hunter22", "nonesuch", "password1", "<abc", "%abc", "s3cret!"})
        EXPECT_FALSE(SensitiveChecks::isPlaceholderValue(text)) << text;
}

TEST(SensitiveChecksTest, CardPrefixesAndLuhn) {
    EXPECT_TRUE(SensitiveChecks::hasKnownCardPrefix("4111111111111111"));
    EXPECT_FALSE(SensitiveChecks::hasKnownCardPrefix("41111111111111111")); // 17 digits
    EXPECT_TRUE(SensitiveChecks::hasKnownCardPrefix("5500000000000004"));
    EXPECT_TRUE(SensitiveChecks::hasKnownCardPrefix("2221000000000009"));
    EXPECT_TRUE(SensitiveChecks::hasKnownCardPrefix("378282246310005"));
    EXPECT_FALSE(SensitiveChecks::hasKnownCardPrefix("3782822463100051"));
    EXPECT_TRUE(SensitiveChecks::hasKnownCardPrefix("3530111333300000"));
    EXPECT_FALSE(SensitiveChecks::hasKnownCardPrefix("3500111333300000")); // 35 outside 3528-3589
    EXPECT_TRUE(SensitiveChecks::hasKnownCardPrefix("500000000000"));      // 12 digits, row 12
    EXPECT_FALSE(SensitiveChecks::hasKnownCardPrefix("1234567890123456"));

    EXPECT_TRUE(SensitiveChecks::luhnIsValid("4111111111111111"));
    EXPECT_FALSE(SensitiveChecks::luhnIsValid("4111111111111112"));
    EXPECT_FALSE(SensitiveChecks::luhnIsValid("0"));
    EXPECT_FALSE(SensitiveChecks::luhnIsValid("4111 1111 1111 1111"));
    EXPECT_FALSE(SensitiveChecks::luhnIsValid("4111-1111-1111-1111"));
    EXPECT_TRUE(SensitiveChecks::luhnIsValid(
        "\u0664\u0661\u0661\u0661\u0661\u0661\u0661\u0661\u0661\u0661\u0661\u0661"
        "\u0661\u0661\u0661\u0661")); // Arabic-Indic digits
}

TEST(SensitiveChecksTest, IBANs) {
    EXPECT_TRUE(SensitiveChecks::ibanIsValid("DE89370400440532013000"));
    EXPECT_TRUE(SensitiveChecks::ibanIsValid("GB82WEST12345698765432"));
    EXPECT_FALSE(SensitiveChecks::ibanIsValid("DE89370400440532013001")); // check digits
    EXPECT_FALSE(SensitiveChecks::ibanIsValid("de89370400440532013000")); // lower case
    EXPECT_FALSE(SensitiveChecks::ibanIsValid("DE8937040044053201300"));  // one short
    EXPECT_FALSE(SensitiveChecks::ibanIsValid("US89370400440532013000")); // no such country
    EXPECT_EQ(SensitiveChecks::ibanLengths().size(), 77u);
    EXPECT_EQ(SensitiveChecks::ibanLengths().at("NO"), 15);
    EXPECT_EQ(SensitiveChecks::ibanLengths().at("LC"), 32);
}

TEST(SensitiveChecksTest, IPv6) {
    for (const auto* text : {"2001:db8::1", "fe80::1%en0", "::ffff:192.0.2.1",
                             "2001:0db8:85a3:0000:0000:8a2e:0370:7334"})
        EXPECT_TRUE(SensitiveChecks::isValidIPv6(text)) << text;
    for (const auto* text : {"1:2:3", "2001:db8::1::2", "gggg::1", "", "12:34:56"})
        EXPECT_FALSE(SensitiveChecks::isValidIPv6(text)) << text;
}

} // namespace
} // namespace vorn
