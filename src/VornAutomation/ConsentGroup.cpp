#include "VornAutomation/ConsentGroup.hpp"

#include "VornAutomation/ConsentPolicy.hpp"

#include "VornCore/JSON/RawValues.hpp"

#include <algorithm>
#include <array>

namespace vorn {
namespace {

using enum ConsentScope;

constexpr std::array<ConsentGroup, 7> groups{
    ConsentGroup::screen, ConsentGroup::library, ConsentGroup::clipboard, ConsentGroup::record,
    ConsentGroup::photos, ConsentGroup::share,   ConsentGroup::device,
};

constexpr RawValueTable<ConsentGroup, 7> groupRawValues{{
    {ConsentGroup::screen, "screen"},
    {ConsentGroup::library, "library"},
    {ConsentGroup::clipboard, "clipboard"},
    {ConsentGroup::record, "record"},
    {ConsentGroup::photos, "photos"},
    {ConsentGroup::share, "share"},
    {ConsentGroup::device, "device"},
}};

constexpr std::array<ConsentScope, 4> screenScopes{capture, uiTree, markupThemes, screenDraw};
constexpr std::array<ConsentScope, 2> libraryScopes{ConsentScope::library, collections};
constexpr std::array<ConsentScope, 2> clipboardScopes{ConsentScope::clipboard, clipboardWrite};
constexpr std::array<ConsentScope, 1> recordScopes{ConsentScope::record};
constexpr std::array<ConsentScope, 1> photosScopes{ConsentScope::photos};
constexpr std::array<ConsentScope, 1> shareScopes{ConsentScope::share};
constexpr std::array<ConsentScope, 1> deviceScopes{ConsentScope::device};

bool undecided(const ConsentPolicy& policy, const std::string& clientKey, ConsentScope scope,
               std::string_view sessionID, const std::optional<std::string>& digest) {
    return policy.status(clientKey, scope, sessionID, digest).kind ==
           ConsentStatus::Kind::undecided;
}

} // namespace

namespace ConsentGroups {

std::span<const ConsentGroup> allCases() { return groups; }

std::string_view rawValue(ConsentGroup group) { return rawValueIn(groupRawValues, group); }

std::optional<ConsentGroup> fromRawValue(std::string_view raw) {
    return caseFromRawValue(groupRawValues, raw);
}

std::span<const ConsentScope> scopes(ConsentGroup group) {
    switch (group) {
    case ConsentGroup::screen:
        return screenScopes;
    case ConsentGroup::library:
        return libraryScopes;
    case ConsentGroup::clipboard:
        return clipboardScopes;
    case ConsentGroup::record:
        return recordScopes;
    case ConsentGroup::photos:
        return photosScopes;
    case ConsentGroup::share:
        return shareScopes;
    case ConsentGroup::device:
        return deviceScopes;
    }
    return {};
}

std::vector<std::vector<ConsentScope>> choices(ConsentGroup group) {
    const auto members = scopes(group);
    if (group == ConsentGroup::clipboard) return {{members[0]}, {members[1]}};
    return {{members.begin(), members.end()}};
}

ConsentGroup group(ConsentScope scope) {
    for (const ConsentGroup candidate : groups) {
        const auto members = scopes(candidate);
        if (std::find(members.begin(), members.end(), scope) != members.end()) return candidate;
    }
    return ConsentGroup::screen; // unreachable: every scope has a group
}

std::vector<ConsentScope> choice(ConsentScope scope) {
    for (auto& candidate : choices(group(scope)))
        if (std::find(candidate.begin(), candidate.end(), scope) != candidate.end())
            return candidate;
    return {scope};
}

} // namespace ConsentGroups

ConsentPromptPlan ConsentPromptPlan::make(std::vector<ConsentScope> needed,
                                          const std::string& clientKey, const ConsentPolicy& policy,
                                          std::string_view sessionID,
                                          const std::optional<std::string>& executableDigest) {
    const std::set<ConsentScope> neededSet(needed.begin(), needed.end());
    const auto isUndecided = [&](ConsentScope scope) {
        return undecided(policy, clientKey, scope, sessionID, executableDigest);
    };
    const auto all = allConsentScopes();
    const bool firstContact = std::all_of(all.begin(), all.end(), isUndecided);

    std::set<ConsentGroup> neededGroups;
    for (const ConsentScope scope : needed) neededGroups.insert(ConsentGroups::group(scope));

    ConsentPromptPlan plan;
    for (const ConsentGroup group : groups) {
        if (!firstContact && !neededGroups.contains(group)) continue;
        for (const ConsentScope scope : ConsentGroups::scopes(group)) {
            if (neededSet.contains(scope) || !isUndecided(scope)) continue;
            plan.offered.push_back(scope);
            if (!neededGroups.contains(group)) continue;
            // A scope with a choice of its own starts on only when that choice was needed.
            const auto own = ConsentGroups::choice(scope);
            if (std::any_of(own.begin(), own.end(),
                            [&](ConsentScope s) { return neededSet.contains(s); }))
                plan.preselected.insert(scope);
        }
    }
    plan.needed = std::move(needed);
    return plan;
}

bool ConsentPromptPlan::isOverview() const {
    std::set<ConsentGroup> spanned;
    for (const ConsentScope scope : needed) spanned.insert(ConsentGroups::group(scope));
    for (const ConsentScope scope : offered) spanned.insert(ConsentGroups::group(scope));
    return spanned.size() >= 2;
}

} // namespace vorn
