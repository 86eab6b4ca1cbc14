#pragma once

#include "VornCore/Geometry/ScreenRect.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace vorn {

// Why the screen cannot be captured right now.
enum class ScreenUnavailableReason { screenLocked, displayAsleep, sessionInactive };

std::string_view rawValue(ScreenUnavailableReason reason);
std::optional<ScreenUnavailableReason> screenUnavailableReasonFromRawValue(std::string_view raw);
// The English explanation, without a final full stop.
std::string_view detail(ScreenUnavailableReason reason);

// The facts about the login session and its displays, with the rules that need no system
// access. A plain value.
struct ScreenSessionState {
    bool isScreenLocked = false;
    bool isOnConsole = true; // false while another user's session owns the screen
    std::vector<std::uint32_t> onlineDisplayIDs;
    std::vector<std::uint32_t> asleepDisplayIDs;       // in the order of onlineDisplayIDs
    std::map<std::uint32_t, ScreenRect> displayBounds; // global points

    // Nothing known against a capture.
    static const ScreenSessionState available;

    bool operator==(const ScreenSessionState&) const = default;

    bool allDisplaysAsleep() const;
    // Locked, then another session, then all asleep, then the given display asleep.
    std::optional<ScreenUnavailableReason>
    unavailableReason(std::optional<std::uint32_t> displayID) const;
    // The display holding the largest part of the rectangle; the lower id on equal areas.
    std::optional<std::uint32_t> displayID(const ScreenRect& containing) const;
};

inline const ScreenSessionState ScreenSessionState::available{};

// Reads a fresh session state from the system. Synchronous, never fails (an unreadable fact
// takes its neutral value: unlocked, on console, no displays), any thread.
class ScreenSessionStateProviding {
public:
    virtual ~ScreenSessionStateProviding() = default;
    virtual ScreenSessionState currentState() const = 0;
};

} // namespace vorn
