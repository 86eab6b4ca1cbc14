#include "VornAutomation/ClientIdentity.hpp"
#include "VornAutomation/PeerCredentials.hpp"

#include "VornCore/Identity/ProductIdentity.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/VornError.hpp"

#include <gtest/gtest.h>

#include <regex>

namespace vorn {
namespace {

CodeSignature adHoc(std::string identifier) { return {.identifier = std::move(identifier)}; }

CodeSignature team(std::string identifier, std::string teamID) {
    return {.identifier = std::move(identifier), .teamIdentifier = std::move(teamID)};
}

ClientIdentity identity() { return {.pid = 42, .uid = 1000, .displayName = "tool"}; }

TEST(ClientIdentityTest, ConsentKeyTakesTheFirstRuleThatApplies) {
    struct Case {
        const char* name;
        ClientIdentity client;
        std::string key;
    };
    auto bundleWithEmptyID = identity();
    bundleWithEmptyID.bundleIdentifier = "com.example.B";
    bundleWithEmptyID.bundlePath = "/Applications/B.app";
    bundleWithEmptyID.bundleSignature = team("", "T");

    auto adHocBundle = identity();
    adHocBundle.bundlePath = "/opt/P.app";
    adHocBundle.bundleSignature = adHoc("com.example.P");
    adHocBundle.codeSignature = team("tool", "T");

    auto signedBundle = identity();
    signedBundle.bundleIdentifier = "declared";
    signedBundle.bundlePath = "/Applications/S.app";
    signedBundle.bundleSignature = team("com.example.S", "T");

    auto appleTool = identity();
    appleTool.codeSignature = CodeSignature{.identifier = "I", .isAppleSigned = true};
    appleTool.executablePath = "/usr/bin/i";

    auto adHocTool = identity();
    adHocTool.codeSignature = adHoc("tool");
    adHocTool.executablePath = "/usr/local/bin/tool";

    auto emptyPath = identity();
    emptyPath.executablePath = "";

    const Case cases[] = {
        {"bundle signature without identifier", bundleWithEmptyID, "bundle:com.example.B@team:T"},
        {"ad hoc bundle", adHocBundle, "path:/opt/P.app"},
        {"signed bundle", signedBundle, "bundle:com.example.S@team:T"},
        {"apple-signed tool", appleTool, "codesign:I@apple"},
        {"ad hoc tool", adHocTool, "path:/usr/local/bin/tool"},
        {"empty executable path", emptyPath, "pid:42"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.client.consentKey(), c.key);
    }
}

TEST(ClientIdentityTest, SignerKeyPrefersAppleThenTeamThenRequirement) {
    EXPECT_EQ((CodeSignature{.identifier = "x", .teamIdentifier = "T", .isAppleSigned = true})
                  .signerKey(),
              "apple");
    EXPECT_EQ(team("x", "T").signerKey(), "team:T");
    EXPECT_EQ(adHoc("x").signerKey(), std::nullopt);

    const CodeSignature byRequirement{
        .identifier = "x", .teamIdentifier = "", .designatedRequirement = "identifier x"};
    const auto key = byRequirement.signerKey();
    ASSERT_TRUE(key.has_value());
    EXPECT_TRUE(std::regex_match(*key, std::regex("requirement:[0-9a-f]{32}"))) << *key;
    // The first half of SHA-256("abc").
    EXPECT_EQ((CodeSignature{.identifier = "x", .designatedRequirement = "abc"}).signerKey(),
              "requirement:ba7816bf8f01cfea414140de5dae2223");
}

TEST(ClientIdentityTest, EncodesOnlyPresentValuesAndReadsThemBack) {
    auto client = identity();
    client.executablePath = "/usr/bin/tool";
    client.codeSignature = team("tool", "T");
    const auto json = client.toJSON();
    // Members in the order of the identity's fields.
    EXPECT_EQ(json.dump(), R"({"pid":42,"uid":1000,"executablePath":"/usr/bin/tool",)"
                           R"("codeSignature":{"identifier":"tool","teamIdentifier":"T",)"
                           R"("isAppleSigned":false},"displayName":"tool"})");
    EXPECT_EQ(decodeJSON<ClientIdentity>(json), client);
}

TEST(ClientIdentityTest, DecodingNeedsTheRequiredKeysAndIgnoresOthers) {
    EXPECT_EQ(decodeJSONText<ClientIdentity>(
                  R"({"pid":1,"uid":2,"displayName":"d","extra":true,"bundlePath":null})"),
              (ClientIdentity{.pid = 1, .uid = 2, .displayName = "d"}));
    EXPECT_THROW(decodeJSONText<ClientIdentity>(R"({"pid":1,"uid":2})"), VornError);
    EXPECT_THROW(decodeJSONText<ClientIdentity>(R"({"pid":1,"uid":-2,"displayName":"d"})"),
                 VornError);
    EXPECT_THROW(decodeJSONText<CodeSignature>(R"({"identifier":"x"})"), VornError);
}

TEST(PeerCredentialsTest, ProcessKeyTakesTheTokensProcessAndVersion) {
    AuditToken token;
    token.words = {0, 1000, 1000, 0, 0, 77, 0, 3};
    PeerCredentials credentials{.pid = 12, .uid = 1000, .gid = 1000, .auditToken = token};
    EXPECT_EQ(credentials.processKey(), "77.3");
    credentials.auditToken.reset();
    EXPECT_EQ(credentials.processKey(), "12");
}

TEST(PeerCredentialsTest, TokenDataIsLittleEndianWordByWord) {
    AuditToken token;
    token.words = {0x04030201, 0, 0, 0, 0, 0xFFFFFFFF, 0, 0};
    const auto data = token.data();
    EXPECT_EQ(data[0], 1);
    EXPECT_EQ(data[3], 4);
    EXPECT_EQ(token.pid(), -1);
    EXPECT_EQ(decodeJSON<AuditToken>(token.toJSON()), token);
    EXPECT_THROW(decodeJSONText<AuditToken>(R"({"words":[1,2,3]})"), VornError);
    EXPECT_THROW(decodeJSONText<PeerCredentials>(R"({"pid":1,"uid":2})"), VornError);
}

TEST(PeerUIDPolicyTest, RefusesAnotherUserNamingTheirUID) {
    const PeerUIDPolicy policy{.allowedUID = 1000};
    const PeerCredentials ours{.pid = 5, .uid = 1000, .gid = 7};
    const PeerCredentials theirs{.pid = 5, .uid = 1001, .gid = 1000};
    EXPECT_TRUE(policy.permits(ours));
    EXPECT_FALSE(policy.permits(theirs));
    const auto error = policy.rejection(theirs);
    EXPECT_EQ(error.code(), VornError::Code::permissionDenied);
    EXPECT_EQ(error.message(), "Clients must run as the same user as " + ProductIdentity::name() +
                                   " (peer uid 1001)");
    EXPECT_EQ(error.reason(), std::nullopt);
}

} // namespace
} // namespace vorn
