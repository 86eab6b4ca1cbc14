#pragma once

#include "VornAutomation/WireMessageHash.hpp"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

namespace vorn {

class JSONReader;

// Who made something, as the client receiving the message sees it: the user, or an agent by its
// display name (its client key when that is empty).
struct ActorSummary {
    std::string kind{}; // "user" or "agent"
    std::string name{};
    // Whether the actor is the client this message goes to; absent means no answer, not false.
    std::optional<bool> isYou = std::nullopt;

    bool operator==(const ActorSummary&) const = default;
    nlohmann::ordered_json toJSON() const;
    static ActorSummary fromJSON(const JSONReader& in);
};

template <>
inline constexpr bool isWireMessage<ActorSummary> = true;

} // namespace vorn
