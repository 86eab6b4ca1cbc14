#pragma once

#include "VornAutomation/AutomationMethod.hpp"

#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

struct ConsentPolicy;

// The seven topics in which the user decides on the twelve consent scopes. Within a group, a
// choice is the scopes granted or refused together; only the clipboard's two scopes are chosen
// separately.
enum class ConsentGroup { screen, library, clipboard, record, photos, share, device };

namespace ConsentGroups {

// In declaration order.
std::span<const ConsentGroup> allCases();
std::string_view rawValue(ConsentGroup group);
// Exact and case-sensitive.
std::optional<ConsentGroup> fromRawValue(std::string_view raw);
std::span<const ConsentScope> scopes(ConsentGroup group);
std::vector<std::vector<ConsentScope>> choices(ConsentGroup group);
ConsentGroup group(ConsentScope scope);
// The first choice of the scope's group holding the scope.
std::vector<ConsentScope> choice(ConsentScope scope);

} // namespace ConsentGroups

// What one grouped prompt asks: the scopes a request needs, further undecided scopes the same
// prompt offers, and which of those start switched on.
struct ConsentPromptPlan {
    std::vector<ConsentScope> needed{};
    std::vector<ConsentScope> offered{};
    std::set<ConsentScope> preselected{};

    // A first contact is offered every scope; later prompts only the needed scopes' groups.
    // Undecided means no standing grant or deny in this session for this program. Never fails.
    static ConsentPromptPlan
    make(std::vector<ConsentScope> needed, const std::string& clientKey,
         const ConsentPolicy& policy, std::string_view sessionID,
         const std::optional<std::string>& executableDigest = std::nullopt);

    // The needed and offered scopes span more than one group.
    bool isOverview() const;

    bool operator==(const ConsentPromptPlan&) const = default;
};

} // namespace vorn
