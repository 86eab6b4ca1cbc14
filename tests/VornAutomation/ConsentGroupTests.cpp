#include "VornAutomation/ConsentGroup.hpp"

#include "VornAutomation/ConsentPolicy.hpp"
#include "VornAutomation/ConsentPrompter.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using enum ConsentScope;
using Decision = ConsentDecision;

const std::string session = "11111111-2222-4333-8444-555555555555";
const std::string other = "AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE";
const ClientIdentity client{
    .pid = 42, .uid = 1000, .executablePath = "/usr/bin/tool", .displayName = "tool"};
const std::string key = "path:/usr/bin/tool";

ConsentPolicy policyWith(std::vector<std::tuple<ConsentScope, Decision, std::string>> records) {
    ConsentPolicy policy;
    for (const auto& [scope, decision, inSession] : records)
        policy.record(decision, client, scope, Date{}, inSession);
    return policy;
}

TEST(ConsentGroupTest, EveryScopeBelongsToExactlyOneGroupAndRawValuesAreExact) {
    std::vector<ConsentScope> seen;
    for (const ConsentGroup group : ConsentGroups::allCases()) {
        EXPECT_EQ(ConsentGroups::fromRawValue(ConsentGroups::rawValue(group)), group);
        for (const ConsentScope scope : ConsentGroups::scopes(group)) {
            EXPECT_EQ(ConsentGroups::group(scope), group);
            seen.push_back(scope);
        }
    }
    EXPECT_EQ(seen.size(), 12u);
    EXPECT_EQ(ConsentGroups::fromRawValue("Screen"), std::nullopt);
    EXPECT_EQ(ConsentGroups::fromRawValue("screens"), std::nullopt);
    EXPECT_EQ(ConsentGroups::choices(ConsentGroup::clipboard),
              (std::vector<std::vector<ConsentScope>>{{clipboard}, {clipboardWrite}}));
    EXPECT_EQ(ConsentGroups::choice(uiTree),
              (std::vector{capture, uiTree, markupThemes, screenDraw}));
    EXPECT_EQ(ConsentGroups::choice(clipboardWrite), std::vector{clipboardWrite});
}

TEST(ConsentPromptPlanTest, OffersAndPreselectsByGroup) {
    struct Case {
        std::string name;
        ConsentPolicy policy;
        std::vector<ConsentScope> needed;
        std::vector<ConsentScope> offered;
        std::set<ConsentScope> preselected;
        bool overview;
    };
    const auto earlier = policyWith({{device, Decision::deny, session}});
    const auto none = policyWith({});
    const Case cases[] = {
        {"first contact needs capture",
         none,
         {capture},
         {uiTree, markupThemes, screenDraw, library, collections, clipboard, clipboardWrite, record,
          photos, share, device},
         {uiTree, markupThemes, screenDraw},
         true},
        {"capture allowed, library needed",
         policyWith({{capture, Decision::allowAlways, session}}),
         {library},
         {collections},
         {collections},
         false},
        {"clipboard needed", earlier, {clipboard}, {clipboardWrite}, {}, false},
        {"capture and record needed",
         earlier,
         {capture, record},
         {uiTree, markupThemes, screenDraw},
         {uiTree, markupThemes, screenDraw},
         true},
        {"once and other-session answers are offered again; standing ones never",
         policyWith({{uiTree, Decision::allowOnce, session},
                     {markupThemes, Decision::allowSession, other},
                     {screenDraw, Decision::allowSession, session},
                     {device, Decision::deny, session}}),
         {capture},
         {uiTree, markupThemes},
         {uiTree, markupThemes},
         false},
        {"earlier decisions and nothing needed", earlier, {}, {}, {}, false},
        {"first contact and nothing needed",
         none,
         {},
         {capture, uiTree, markupThemes, screenDraw, library, collections, clipboard,
          clipboardWrite, record, photos, share, device},
         {},
         true},
        {"repeats are kept",
         earlier,
         {capture, capture},
         {uiTree, markupThemes, screenDraw},
         {uiTree, markupThemes, screenDraw},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto plan = ConsentPromptPlan::make(c.needed, key, c.policy, session);
        EXPECT_EQ(plan.needed, c.needed);
        EXPECT_EQ(plan.offered, c.offered);
        EXPECT_EQ(plan.preselected, c.preselected);
        EXPECT_EQ(plan.isOverview(), c.overview);
    }
}

TEST(ConsentRequestTest, ListsNeededScopesOnceAndNamesItsSubject) {
    ConsentRequest request{
        .client = client, .scope = capture, .additionalScopes = {uiTree, capture, uiTree, record}};
    EXPECT_EQ(request.neededScopes(), (std::vector{capture, uiTree, record}));
    EXPECT_EQ(request.subject(), "use capture");
    request.saveFolder = "/home/u/Shots";
    EXPECT_EQ(request.subject(), "save files in /home/u/Shots");
    request.saveFolderDisplay = "~/Shots";
    EXPECT_EQ(request.subject(), "save files in ~/Shots");

    ConsentRequest linked = request;
    linked.link = LinkConsentDetails{.route = "capture"};
    EXPECT_NE(linked, request);
}

} // namespace
} // namespace vorn
