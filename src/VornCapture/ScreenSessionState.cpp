#include "VornCapture/ScreenSessionState.hpp"

#include "VornCore/JSON/RawValues.hpp"
#include "VornCore/Text/StringKeys.hpp"

#include <algorithm>

namespace vorn {
namespace {

constexpr RawValueTable<ScreenUnavailableReason, 3> reasonRawValues{{
    {ScreenUnavailableReason::screenLocked, "screen_locked"},
    {ScreenUnavailableReason::displayAsleep, "display_asleep"},
    {ScreenUnavailableReason::sessionInactive, "session_inactive"},
}};

bool contains(const std::vector<std::uint32_t>& ids, std::uint32_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

std::string_view rawValue(ScreenUnavailableReason reason) {
    return rawValueIn(reasonRawValues, reason);
}

std::optional<ScreenUnavailableReason> screenUnavailableReasonFromRawValue(std::string_view raw) {
    return caseFromRawValue(reasonRawValues, raw);
}

std::string_view detail(ScreenUnavailableReason reason) {
    switch (reason) {
    case ScreenUnavailableReason::screenLocked:
        return StringCatalogue::text(strings::screenLockedDetail);
    case ScreenUnavailableReason::displayAsleep:
        return StringCatalogue::text(strings::screenDisplayAsleepDetail);
    case ScreenUnavailableReason::sessionInactive:
        return StringCatalogue::text(strings::screenSessionInactiveDetail);
    }
    return {};
}

bool ScreenSessionState::allDisplaysAsleep() const {
    return !onlineDisplayIDs.empty() &&
           std::all_of(onlineDisplayIDs.begin(), onlineDisplayIDs.end(),
                       [&](std::uint32_t id) { return contains(asleepDisplayIDs, id); });
}

std::optional<ScreenUnavailableReason>
ScreenSessionState::unavailableReason(std::optional<std::uint32_t> displayID) const {
    if (isScreenLocked) return ScreenUnavailableReason::screenLocked;
    if (!isOnConsole) return ScreenUnavailableReason::sessionInactive;
    if (allDisplaysAsleep()) return ScreenUnavailableReason::displayAsleep;
    if (displayID && contains(asleepDisplayIDs, *displayID))
        return ScreenUnavailableReason::displayAsleep;
    return std::nullopt;
}

std::optional<std::uint32_t> ScreenSessionState::displayID(const ScreenRect& containing) const {
    std::optional<std::uint32_t> best;
    double bestArea = 0;
    for (const auto& [id, bounds] : displayBounds) { // a std::map walks by ascending id
        const auto overlap = bounds.intersection(containing);
        if (!overlap || overlap->isEmpty()) continue;
        const double area = overlap->width * overlap->height;
        if (area > 0 && (!best || area > bestArea)) {
            best = id;
            bestArea = area;
        }
    }
    return best;
}

} // namespace vorn
