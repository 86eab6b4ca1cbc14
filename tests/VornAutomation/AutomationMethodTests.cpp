#include "VornAutomation/AutomationMethod.hpp"
#include "VornAutomation/WireCoding.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace vorn {
namespace {

TEST(AutomationMethodTest, TiesEachMethodToItsScope) {
    const std::pair<const char*, std::optional<ConsentScope>> cases[] = {
        {"list_displays", std::nullopt},
        {"list_windows", ConsentScope::capture},
        {"markup_theme_apply", ConsentScope::capture},
        {"markup_theme_from_image", ConsentScope::capture},
        {"markup_theme_export", ConsentScope::markupThemes},
        {"collection_export", ConsentScope::library},
        {"collection_create", ConsentScope::collections},
        {"collection_update", ConsentScope::collections},
        {"highlight_add", ConsentScope::library},
        {"clipboard_keep", ConsentScope::clipboardWrite},
        {"pinboard_list", ConsentScope::clipboard},
        {"beautify_looks_list", std::nullopt},
        {"ui_tree", ConsentScope::uiTree},
        {"list_devices", ConsentScope::device},
    };
    for (const auto& [name, scope] : cases) {
        SCOPED_TRACE(name);
        const auto method = automationMethodFromRawValue(name);
        ASSERT_TRUE(method.has_value());
        EXPECT_EQ(requiredScope(*method), scope);
        EXPECT_EQ(rawValue(*method), name);
    }
}

TEST(AutomationMethodTest, OnlyHelloAndDiagnosticsAreNoAgentTools) {
    const auto methods = allAutomationMethods();
    ASSERT_EQ(methods.size(), 62u);
    std::vector<std::string_view> notTools;
    std::set<std::string_view> names;
    std::multiset<ConsentScope> scopes;
    for (std::size_t i = 0; i < methods.size(); ++i) {
        EXPECT_EQ(static_cast<std::size_t>(methods[i]), i);
        if (!isAgentTool(methods[i])) notTools.push_back(rawValue(methods[i]));
        names.insert(rawValue(methods[i]));
        if (const auto scope = requiredScope(methods[i])) scopes.insert(*scope);
    }
    EXPECT_EQ(notTools, (std::vector<std::string_view>{"hello", "diagnostics"}));
    EXPECT_EQ(names.size(), 62u);
    EXPECT_EQ(scopes.count(ConsentScope::photos), 0u);
    for (const auto scope : {ConsentScope::uiTree, ConsentScope::screenDraw, ConsentScope::share,
                             ConsentScope::device})
        EXPECT_EQ(scopes.count(scope), 1u) << rawValue(scope);
}

TEST(AutomationMethodTest, MatchesWireNamesExactly) {
    for (const char* name : {"Hello", " hello", "hello ", "uiTree", "UI_TREE", ""})
        EXPECT_EQ(automationMethodFromRawValue(name), std::nullopt) << name;
    EXPECT_EQ(WireCoding::decode<ConsentScope>(std::string_view(R"("photos")")),
              ConsentScope::photos);
    EXPECT_THROW(WireCoding::decode<ConsentScope>(std::string_view(R"("Photos")")),
                 JSONDecodingError);
    EXPECT_EQ(WireCoding::encode(AutomationMethod::uiTree), R"("ui_tree")");
}

TEST(ConsentScopeTest, OrdersByDeclarationAndDescribesWhatItAllows) {
    std::set<ConsentScope> scopes{ConsentScope::device, ConsentScope::capture,
                                  ConsentScope::clipboard};
    EXPECT_EQ(std::vector<ConsentScope>(scopes.begin(), scopes.end()),
              (std::vector<ConsentScope>{ConsentScope::capture, ConsentScope::clipboard,
                                         ConsentScope::device}));
    EXPECT_EQ(allConsentScopes().size(), 12u);
    EXPECT_EQ(activityDescription(ConsentScope::capture), "capture your screen");
    EXPECT_EQ(rawValue(ConsentScope::clipboardWrite), "clipboard_write");
    EXPECT_EQ(consentScopeFromRawValue("markup_themes"), ConsentScope::markupThemes);
}

} // namespace
} // namespace vorn
