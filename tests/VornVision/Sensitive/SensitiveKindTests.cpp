#include "VornVision/Sensitive/RedactionCategory.hpp"
#include "VornVision/Sensitive/SensitiveFinding.hpp"

#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/VornError.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vorn {
namespace {

TEST(SensitiveKindTest, WireNamesRoundTripExactly) {
    EXPECT_EQ(allSensitiveKinds().size(), 23u);
    EXPECT_EQ(sensitiveKindFromRawValue("url_with_credentials"), SensitiveKind::urlWithCredentials);
    EXPECT_EQ(rawValue(SensitiveKind::highEntropyToken), "high_entropy_token");
    EXPECT_EQ(rawValue(SensitiveKind::openAIKey), "openai_key");
    for (const auto kind : allSensitiveKinds())
        EXPECT_EQ(sensitiveKindFromRawValue(rawValue(kind)), kind);
    for (const auto* bad : {"Email", "url-with-credentials", " email", "credit-card", ""})
        EXPECT_EQ(sensitiveKindFromRawValue(bad), std::nullopt) << bad;
}

TEST(SensitiveKindTest, JSONRejectsUnknownNames) {
    EXPECT_EQ(JSONReader(nlohmann::ordered_json("us_ssn")).as<SensitiveKind>(),
              SensitiveKind::usSSN);
    EXPECT_THROW(JSONReader(nlohmann::ordered_json("US_SSN")).as<SensitiveKind>(), VornError);
    EXPECT_EQ(jsonFrom(SensitiveKind::awsSecretKey), nlohmann::ordered_json("aws_secret_key"));
}

TEST(RedactionCategoryTest, CategoriesCoverEveryKindOnce) {
    std::size_t total = 0;
    for (const auto category : RedactionCategories::allCases()) {
        total += RedactionCategories::kinds(category).size();
        for (const auto kind : RedactionCategories::kinds(category))
            EXPECT_EQ(RedactionCategories::of(kind), category);
    }
    EXPECT_EQ(total, 23u);
    EXPECT_EQ(RedactionCategories::of(SensitiveKind::apiKey), RedactionCategory::passwords);
    EXPECT_EQ(RedactionCategories::of(SensitiveKind::urlWithCredentials),
              RedactionCategory::passwords);
    EXPECT_EQ(RedactionCategories::of(SensitiveKind::privateKey), RedactionCategory::privateKeys);
    EXPECT_EQ(RedactionCategories::of(SensitiveKind::jwt), RedactionCategory::keysAndTokens);
}

TEST(RedactionCategoryTest, KindsOfEnabledCategoriesAreTheirUnion) {
    using K = SensitiveKind;
    EXPECT_EQ(RedactionCategories::kinds(RedactionCategorySet{RedactionCategory::ipAddresses,
                                                              RedactionCategory::passwords}),
              (SensitiveKindSet{K::ipv4, K::ipv6, K::password, K::apiKey, K::urlWithCredentials}));
    EXPECT_TRUE(RedactionCategories::kinds(RedactionCategorySet{}).empty());
}

TEST(RedactionCategoryTest, WireNamesRoundTrip) {
    const std::vector<std::string> names{
        "emails",        "phone_numbers",           "card_numbers",
        "bank_accounts", "social_security_numbers", "ip_addresses",
        "passwords",     "keys_and_tokens",         "private_keys"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(rawValue(RedactionCategories::allCases()[i]), names[i]);
        EXPECT_EQ(JSONReader(nlohmann::ordered_json(names[i])).as<RedactionCategory>(),
                  RedactionCategories::allCases()[i]);
    }
    EXPECT_EQ(redactionCategoryFromRawValue("Emails"), std::nullopt);
    EXPECT_THROW(JSONReader(nlohmann::ordered_json("phone-numbers")).as<RedactionCategory>(),
                 VornError);
}

TEST(SensitiveFindingTest, RedactionBoxGrowsWithTextSize) {
    struct Case {
        PixelRect box;
        PixelRect expected;
    };
    for (const auto& [box, expected] : std::vector<Case>{
             {{10, 20, 100, 10}, {8, 18, 104, 14}},
             {{5, 5, 0, 0}, {3, 3, 4, 4}},
             {{0, 0, 300, 40}, {-6, -6, 312, 52}},
         }) {
        EXPECT_EQ(SensitiveFinding::redactionRect(box), expected);
        EXPECT_EQ((SensitiveFinding::Segment{
                       .lineIndex = 0, .characterRange = {0, 1}, .boundingBox = box})
                      .redactionBox(),
                  expected);
    }
}

TEST(SensitiveFindingTest, JSONRoundTripsAndRequiresEveryKey) {
    const SensitiveFinding finding{
        .kind = SensitiveKind::email,
        .confidence = 0.819,
        .boundingBox = {10, 20, 200, 16},
        .segments = {{.lineIndex = 2, .characterRange = {4, 9}, .boundingBox = {10, 20, 90, 16}},
                     {.lineIndex = 3, .characterRange = {0, 7}, .boundingBox = {100, 20, 110, 16}}},
        .preview = "a\u2022\u2022\u2022@\u2022\u2022\u2022.com"};
    const auto json = finding.toJSON();
    EXPECT_EQ(
        json,
        nlohmann::ordered_json::parse(
            R"({"kind":"email","confidence":0.819,"boundingBox":{"x":10,"y":20,"width":200,"height":16},)"
            R"("segments":[{"lineIndex":2,"characterRange":[4,9],"boundingBox":{"x":10,"y":20,"width":90,"height":16}},)"
            R"({"lineIndex":3,"characterRange":[0,7],"boundingBox":{"x":100,"y":20,"width":110,"height":16}}],)"
            R"("preview":"a•••@•••.com"})"));
    EXPECT_EQ(JSONReader(json).as<SensitiveFinding>(), finding);

    auto broken = json;
    broken["segments"][1].erase("boundingBox");
    EXPECT_THROW(JSONReader(broken).as<SensitiveFinding>(), VornError);
}

TEST(SensitiveTextMatchTest, JSONRoundTrips) {
    const SensitiveTextMatch match{.kind = SensitiveKind::privateKey,
                                   .confidence = 0.98,
                                   .characterRanges = {{0, 31}, {32, 96}},
                                   .preview = "PRIVATE KEY \u2022\u2022\u2022\u2022"};
    const auto json = match.toJSON();
    EXPECT_EQ(json["characterRanges"], nlohmann::ordered_json::parse("[[0,31],[32,96]]"));
    EXPECT_EQ(JSONReader(json).as<SensitiveTextMatch>(), match);
    auto broken = json;
    broken.erase("preview");
    EXPECT_THROW(JSONReader(broken).as<SensitiveTextMatch>(), VornError);
}

} // namespace
} // namespace vorn
