#include "VornAutomation/ConsentPolicy.hpp"

#include "VornAutomation/ClientIdentity.hpp"
#include "VornAutomation/WireCoding.hpp"

#include "Support/VornErrorExpectations.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using namespace std::chrono_literals;
using Decision = ConsentDecision;

const std::string sessionA = "11111111-2222-4333-8444-555555555555";
const std::string sessionB = "AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE";
const Date t0 = Date(std::chrono::milliseconds(1'780'000'000'000));

ClientIdentity tool(std::optional<std::string> digest = "d1") {
    return {.pid = 42,
            .uid = 1000,
            .executablePath = "/usr/bin/tool",
            .displayName = "tool",
            .bundleIdentifier = "org.example.tool",
            .executableDigest = std::move(digest)};
}

const std::string toolKey = "path:/usr/bin/tool";

TEST(ConsentPolicyTest, AnEmptyPolicyDecidesNothing) {
    const ConsentPolicy policy;
    for (const ConsentScope scope : allConsentScopes())
        EXPECT_EQ(policy.status(toolKey, scope, sessionA), ConsentStatus::undecided());
    EXPECT_EQ(policy.saveFolderStatus(toolKey, "/home/u", sessionA), ConsentStatus::undecided());
    EXPECT_TRUE(policy.grantedScopes(toolKey, sessionA).empty());
    EXPECT_TRUE(policy.allowedSaveFolders(toolKey, sessionA).empty());
}

TEST(ConsentPolicyTest, EachDecisionHasItsStatusAndPruningFate) {
    struct Case {
        Decision decision;
        std::string recordedIn;
        ConsentStatus inA;
        ConsentStatus inB;
        bool survivesPruningInB;
    };
    const Case cases[] = {
        {Decision::allowOnce, sessionA, ConsentStatus::undecided(), ConsentStatus::undecided(),
         false},
        {Decision::allowSession, sessionA, ConsentStatus::allowed(Decision::allowSession),
         ConsentStatus::undecided(), false},
        {Decision::allowAlways, sessionA, ConsentStatus::allowed(Decision::allowAlways),
         ConsentStatus::allowed(Decision::allowAlways), true},
        {Decision::deny, sessionA, ConsentStatus::denied(), ConsentStatus::denied(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(rawValue(c.decision)));
        ConsentPolicy policy;
        policy.record(c.decision, tool(), ConsentScope::capture, t0, c.recordedIn);
        EXPECT_EQ(policy.status(toolKey, ConsentScope::capture, sessionA, "d1"), c.inA);
        EXPECT_EQ(policy.status(toolKey, ConsentScope::capture, sessionB, "d1"), c.inB);
        const ConsentRecord& record = *policy.clients.at(toolKey)[ConsentScope::capture];
        EXPECT_EQ(record.lastUsedAt, t0);
        EXPECT_EQ(record.sessionID.has_value(), c.decision == Decision::allowSession);

        ConsentPolicy keptInA = policy;
        keptInA.pruneExpired(sessionA);
        EXPECT_EQ(keptInA.clients.contains(toolKey), c.decision != Decision::allowOnce);
        policy.pruneExpired(sessionB);
        EXPECT_EQ(policy.clients.contains(toolKey), c.survivesPruningInB);
    }
}

TEST(ConsentPolicyTest, AnAllowHoldsOnlyForTheProgramItWasGivenToWhileADenyHoldsForAny) {
    ConsentPolicy policy;
    policy.record(Decision::allowAlways, tool("first"), ConsentScope::capture, t0, sessionA);
    policy.record(Decision::deny, tool("first"), ConsentScope::record, t0, sessionA);
    EXPECT_EQ(policy.status(toolKey, ConsentScope::capture, sessionA, "first"),
              ConsentStatus::allowed(Decision::allowAlways));
    EXPECT_EQ(policy.status(toolKey, ConsentScope::capture, sessionA, "second"),
              ConsentStatus::undecided());
    EXPECT_EQ(policy.status(toolKey, ConsentScope::capture, sessionA, std::nullopt),
              ConsentStatus::undecided());
    EXPECT_EQ(policy.status(toolKey, ConsentScope::record, sessionA, "second"),
              ConsentStatus::denied());
    EXPECT_EQ(policy.grantedScopes(toolKey, sessionA, "second"), std::vector<ConsentScope>{});
    EXPECT_EQ(policy.clients.at(toolKey)[ConsentScope::record]->executableDigest, std::nullopt);

    // The settings change the decision of the same program: its digest stays.
    EXPECT_TRUE(
        policy.record(Decision::allowSession, toolKey, ConsentScope::capture, t0 + 5s, sessionA));
    EXPECT_EQ(policy.status(toolKey, ConsentScope::capture, sessionA, "first"),
              ConsentStatus::allowed(Decision::allowSession));
}

TEST(ConsentPolicyTest, TheMostSpecificCoveringFolderDecides) {
    ConsentPolicy policy;
    const auto folder = [&](const std::string& path, Decision decision) {
        policy.recordSaveFolder(decision, tool(), path, t0, sessionA);
    };
    folder("/Users/u/Shots", Decision::allowAlways);
    folder("/Users/v", Decision::allowAlways);
    folder("/Users/v/Private", Decision::deny);
    folder("/Users/v/Once", Decision::allowOnce);
    folder("/Users/w/", Decision::allowAlways);
    const auto allowed = ConsentStatus::allowed(Decision::allowAlways);
    const std::pair<std::string, ConsentStatus> cases[] = {
        {"/Users/u/Shots", allowed},
        {"/Users/u/Shots/2026/May", allowed},
        {"/Users/u/Shots2", ConsentStatus::undecided()},
        {"/Users/u", ConsentStatus::undecided()},
        {"/users/u/Shots/x", ConsentStatus::undecided()},
        {"/Users/v/Private/x", ConsentStatus::denied()},
        {"/Users/v/Other", allowed},
        {"/Users/v/Once/x", ConsentStatus::undecided()},
        {"/Users/w/", allowed},
        {"/Users/w/x", ConsentStatus::undecided()},
        {"/Users/w", ConsentStatus::undecided()},
    };
    for (const auto& [path, status] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(policy.saveFolderStatus(toolKey, path, sessionA, "d1"), status);
    }
    EXPECT_EQ(policy.clients.at(toolKey).saveFolderRecord("/Users/v/Private/x")->folder,
              "/Users/v/Private");

    folder("/", Decision::allowAlways);
    EXPECT_EQ(policy.saveFolderStatus(toolKey, "/anything/at/all", sessionA, "d1"), allowed);
}

TEST(ConsentPolicyTest, ListsAllowedFoldersSortedAndLeavesOutOnceAndDenied) {
    ConsentPolicy policy;
    policy.recordSaveFolder(Decision::allowSession, tool(), "/b", t0, sessionA);
    policy.recordSaveFolder(Decision::allowAlways, tool(), "/a", t0, sessionA);
    policy.recordSaveFolder(Decision::allowOnce, tool(), "/c", t0, sessionA);
    policy.recordSaveFolder(Decision::deny, tool(), "/d", t0, sessionA);
    EXPECT_EQ(policy.allowedSaveFolders(toolKey, sessionA, "d1"),
              (std::vector<std::string>{"/a", "/b"}));
    EXPECT_EQ(policy.allowedSaveFolders(toolKey, sessionB, "d1"), std::vector<std::string>{"/a"});
}

TEST(ConsentPolicyTest, RecordingByKeyNeedsAKnownClientAndKeepsTheLastUse) {
    ConsentPolicy policy;
    EXPECT_FALSE(
        policy.record(Decision::allowAlways, toolKey, ConsentScope::capture, t0, sessionA));
    EXPECT_TRUE(policy.clients.empty());

    policy.record(Decision::allowOnce, tool(), ConsentScope::capture, t0, sessionA);
    EXPECT_TRUE(policy.record(Decision::deny, toolKey, ConsentScope::capture, t0 + 10s, sessionA));
    const ConsentRecord& record = *policy.clients.at(toolKey)[ConsentScope::capture];
    EXPECT_EQ(record.decision, Decision::deny);
    EXPECT_EQ(record.decidedAt, t0 + 10s);
    EXPECT_EQ(record.lastUsedAt, t0);

    EXPECT_TRUE(policy.record(Decision::allowAlways, toolKey, ConsentScope::library, t0, sessionA));
    EXPECT_EQ(policy.clients.at(toolKey)[ConsentScope::library]->lastUsedAt, std::nullopt);
}

TEST(ConsentPolicyTest, RecordingForAnIdentityRefreshesItsNames) {
    ConsentPolicy policy;
    policy.record(Decision::allowAlways, tool(), ConsentScope::capture, t0, sessionA);
    auto renamed = tool();
    renamed.displayName = "Tool 2";
    renamed.bundleIdentifier.reset();
    policy.record(Decision::allowAlways, renamed, ConsentScope::library, t0, sessionA);
    EXPECT_EQ(policy.clients.at(toolKey).displayName, "Tool 2");
    EXPECT_EQ(policy.clients.at(toolKey).bundleIdentifier, std::nullopt);
}

TEST(ConsentPolicyTest, TouchChangesOnlyExistingRecords) {
    ConsentPolicy policy;
    policy.touch(toolKey, ConsentScope::capture, t0);
    EXPECT_TRUE(policy.clients.empty());
    policy.record(Decision::allowAlways, tool(), ConsentScope::capture, t0, sessionA);
    policy.recordSaveFolder(Decision::allowAlways, tool(), "/a", t0, sessionA);
    policy.touch(toolKey, ConsentScope::capture, t0 + 90s);
    policy.touch(toolKey, ConsentScope::library, t0 + 90s);
    policy.touchSaveFolder(toolKey, "/a/b", t0 + 90s); // no covering search
    policy.touchSaveFolder(toolKey, "/a", t0 + 80s);
    const auto& client = policy.clients.at(toolKey);
    EXPECT_EQ(client[ConsentScope::capture]->lastUsedAt, t0 + 90s);
    EXPECT_EQ(client[ConsentScope::capture]->decidedAt, t0);
    EXPECT_EQ(client[ConsentScope::library], nullptr);
    EXPECT_EQ(client.saveFolders->at("/a").lastUsedAt, t0 + 80s);
}

TEST(ConsentPolicyTest, RevokingRemovesClientsLeftWithoutRecords) {
    ConsentPolicy policy;
    policy.record(Decision::allowAlways, tool(), ConsentScope::capture, t0, sessionA);
    policy.recordSaveFolder(Decision::allowAlways, tool(), "/a", t0, sessionA);

    ConsentPolicy whole = policy;
    whole.revoke(toolKey, std::nullopt);
    EXPECT_TRUE(whole.clients.empty());

    policy.revoke(toolKey, ConsentScope::capture);
    ASSERT_TRUE(policy.clients.contains(toolKey)); // its folder keeps it
    policy.revokeSaveFolder(toolKey, "/a");
    EXPECT_TRUE(policy.clients.empty());

    ConsentPolicy withScope;
    withScope.record(Decision::deny, tool(), ConsentScope::capture, t0, sessionA);
    withScope.recordSaveFolder(Decision::allowAlways, tool(), "/a", t0, sessionA);
    withScope.revokeSaveFolder(toolKey, "/a");
    EXPECT_EQ(withScope.clients.at(toolKey).saveFolders, std::nullopt);
}

TEST(ConsentPolicyTest, PruningChangesNothingWhenNothingExpiredButDropsAnEmptyFolderMap) {
    ConsentPolicy policy;
    policy.record(Decision::allowAlways, tool(), ConsentScope::capture, t0, sessionA);
    policy.record(Decision::allowSession, tool(), ConsentScope::library, t0, sessionA);
    ConsentPolicy pruned = policy;
    pruned.pruneExpired(sessionA);
    EXPECT_EQ(pruned, policy);

    policy.clients.at(toolKey).saveFolders.emplace();
    pruned = policy;
    pruned.pruneExpired(sessionA);
    EXPECT_NE(pruned, policy);
    EXPECT_EQ(pruned.clients.at(toolKey).saveFolders, std::nullopt);
}

TEST(ConsentPolicyTest, ReadsAndWritesTheFileFormKeepingUnknownScopesAndVersion) {
    const std::string text = R"({"version":2,"clients":{"path:/usr/bin/tool":{
        "displayName":"tool","scopes":{
          "capture":{"decision":"allowSession","decidedAt":"2026-05-01T10:00:00.000Z",
                     "sessionID":"11111111-2222-4333-8444-555555555555"},
          "teleport":{"decision":"allowAlways","decidedAt":"2026-05-01T10:00:00Z","extra":1},
          "library":{"decision":"allowSession","decidedAt":"2026-05-01T10:00:00Z"}},
        "saveFolders":null,"unknown":true}}})";
    const auto policy = WireCoding::decode<ConsentPolicy>(text);
    EXPECT_EQ(policy.version, 2);
    const auto& client = policy.clients.at(toolKey);
    EXPECT_TRUE(client.scopes.contains("teleport"));
    EXPECT_EQ(client.saveFolders, std::nullopt);
    EXPECT_EQ(policy.grantedScopes(toolKey, sessionA),
              std::vector<ConsentScope>{ConsentScope::capture});
    // An allowSession record without a session is never allowed.
    EXPECT_EQ(policy.status(toolKey, ConsentScope::library, sessionA), ConsentStatus::undecided());
    EXPECT_EQ(WireCoding::decode<ConsentPolicy>(WireCoding::encode(policy)), policy);
    EXPECT_EQ(WireCoding::encode(policy).find("null"), std::string::npos);

    const std::string bad[] = {
        R"({"clients":{}})",
        R"({"version":1,"clients":{"k":{"displayName":"x","scopes":{"capture":{"decision":"maybe","decidedAt":"2026-05-01T10:00:00Z"}}}}})",
        R"({"version":1,"clients":{"k":{"displayName":"x","scopes":{"capture":{"decision":"deny","decidedAt":"yesterday"}}}}})",
        R"({"version":1,"clients":{"k":{"displayName":"x","scopes":{"capture":{"decision":"deny","decidedAt":"2026-05-01T10:00:00Z","sessionID":"nope"}}}}})",
        R"({"version":1,"clients":{"k":{"scopes":{}}}})",
    };
    for (const auto& damaged : bad) {
        SCOPED_TRACE(damaged);
        EXPECT_THROW(WireCoding::decode<ConsentPolicy>(damaged), VornError);
    }
}

} // namespace
} // namespace vorn
