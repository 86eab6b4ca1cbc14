#include "VornCore/Environment/EnvironmentAliases.hpp"

#include "Platform/Environment/FakeEnvironment.hpp"

#include <gtest/gtest.h>

#include <unordered_set>

namespace vorn {
namespace {

using platform::FakeEnvironment;
namespace Aliases = EnvironmentAliases;

TEST(EnvironmentAliasesTest, HoldsTwentyNineDistinctPairsInTheirOrder) {
    const auto& all = Aliases::all();
    EXPECT_EQ(all.front(), (Aliases::Alias{"KIVVO_SOCKET", "VORN_SOCKET"}));
    EXPECT_EQ(all[2], (Aliases::Alias{"KIVVO_OFFLINE", "VORNHOLD_OFFLINE"}));
    EXPECT_EQ(all.back(),
              (Aliases::Alias{"KIVVO_STALL_STRESS_ROUNDS", "VORNHOLD_STALL_STRESS_ROUNDS"}));
    const std::unordered_set<Aliases::Alias> distinct(all.begin(), all.end());
    EXPECT_EQ(distinct.size(), 29U);
    for (const auto& alias : all) {
        EXPECT_EQ(alias.name.substr(0, 6), "KIVVO_");
        EXPECT_EQ(alias.name.substr(6),
                  alias.deprecatedName.substr(alias.deprecatedName.find('_') + 1));
    }
}

TEST(EnvironmentAliasesTest, FindsOlderNamesOnlyFromCurrentNames) {
    EXPECT_EQ(Aliases::deprecatedName("KIVVO_NO_LAUNCH"), "VORN_NO_LAUNCH");
    EXPECT_EQ(Aliases::deprecatedName("KIVVO_TEAM_ID"), "VORNHOLD_TEAM_ID");
    EXPECT_EQ(Aliases::deprecatedName("VORN_SOCKET"), std::nullopt);
    EXPECT_EQ(Aliases::deprecatedName("KIVVO_THEMES_DIR"), std::nullopt);
    EXPECT_EQ(Aliases::deprecatedName("kivvo_socket"), std::nullopt);
}

TEST(EnvironmentAliasesTest, LooksUpTheCurrentNameFirstThenTheOlderOne) {
    using Lookup = Aliases::Lookup;
    struct Case {
        const char* title;
        FakeEnvironment environment;
        std::string name;
        std::optional<Lookup> expected;
    };
    const Case cases[] = {
        {"both set",
         {{"KIVVO_SOCKET", "/new"}, {"VORN_SOCKET", "/old"}},
         "KIVVO_SOCKET",
         Lookup{"/new", std::nullopt}},
        {"older only", {{"VORN_NO_LAUNCH", "1"}}, "KIVVO_NO_LAUNCH", Lookup{"1", "VORN_NO_LAUNCH"}},
        {"empty current counts",
         {{"KIVVO_OFFLINE", ""}, {"VORNHOLD_OFFLINE", "1"}},
         "KIVVO_OFFLINE",
         Lookup{"", std::nullopt}},
        {"name outside the table", {{"VORN_SOCKET", "/old"}}, "KIVVO_THEMES_DIR", std::nullopt},
        {"outside the table, set",
         {{"KIVVO_THEMES_DIR", "/t"}},
         "KIVVO_THEMES_DIR",
         Lookup{"/t", std::nullopt}},
        {"another row's older name", {{"VORN_SOCKET", "/old"}}, "KIVVO_OFFLINE", std::nullopt},
        {"older names are not read in reverse",
         {{"KIVVO_SOCKET", "/new"}},
         "VORN_SOCKET",
         std::nullopt},
        {"nothing set", {}, "KIVVO_SOCKET", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(Aliases::lookup(c.name, c.environment), c.expected);
        EXPECT_EQ(Aliases::value(c.name, c.environment),
                  c.expected ? std::optional(c.expected->value) : std::nullopt);
    }
}

TEST(EnvironmentAliasesTest, ResolvedAddsCurrentNamesWithoutOverwritingOrRemoving) {
    const FakeEnvironment environment{{"VORNHOLD_OFFLINE", "1"},
                                      {"KIVVO_SOCKET", "/new"},
                                      {"VORN_SOCKET", "/old"},
                                      {"PATH", "/usr/bin"}};
    const std::map<std::string, std::string> expected{{"VORNHOLD_OFFLINE", "1"},
                                                      {"KIVVO_OFFLINE", "1"},
                                                      {"KIVVO_SOCKET", "/new"},
                                                      {"VORN_SOCKET", "/old"},
                                                      {"PATH", "/usr/bin"}};
    EXPECT_EQ(Aliases::resolved(environment), expected);
}

TEST(EnvironmentAliasesTest, ReportsOlderNamesInUseAmongTheNamesAsked) {
    const FakeEnvironment environment{{"VORN_NO_LAUNCH", "1"},
                                      {"VORN_SOCKET", "/old"},
                                      {"KIVVO_OFFLINE", "1"},
                                      {"VORNHOLD_OFFLINE", "1"},
                                      {"VORNHOLD_TEAM_ID", "ABC"}};
    // Table order, not the order asked; a current name that is set hides its older one; a
    // row not asked for is never reported.
    const auto inUse = Aliases::deprecatedNamesInUse(
        {"KIVVO_OFFLINE", "KIVVO_NO_LAUNCH", "KIVVO_SOCKET"}, environment);
    EXPECT_EQ(inUse, (std::vector<Aliases::Alias>{{"KIVVO_SOCKET", "VORN_SOCKET"},
                                                  {"KIVVO_NO_LAUNCH", "VORN_NO_LAUNCH"}}));
    EXPECT_TRUE(Aliases::deprecatedNamesInUse({}, environment).empty());
}

TEST(EnvironmentAliasesTest, WordsTheDeprecationNote) {
    const auto& all = Aliases::all();
    EXPECT_EQ(Aliases::deprecationNote("kivvo", {}), std::nullopt);
    EXPECT_EQ(Aliases::deprecationNote("kivvo", {all[0]}),
              "kivvo: note: VORN_SOCKET is now KIVVO_SOCKET; the old name still works for now.");
    EXPECT_EQ(Aliases::deprecationNote("kivvo", {all[0], all[1]}),
              "kivvo: note: VORN_SOCKET is now KIVVO_SOCKET, VORN_NO_LAUNCH is now "
              "KIVVO_NO_LAUNCH; the old names still work for now.");
}

} // namespace
} // namespace vorn
