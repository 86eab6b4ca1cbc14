#include "VornCapture/ScreenWake.hpp"

#include "Platform/Concurrency/Sleep.hpp"
#include "VornCore/Identity/ProductIdentity.hpp"
#include "VornCore/Text/StringKeys.hpp"

namespace vorn {

ScreenWake::ScreenWake(ScreenAvailability availability, std::shared_ptr<DisplayWaker> waker,
                       Duration timeout, Duration pollInterval, Duration settle, Sleep sleep)
    : m_availability(std::move(availability)), m_waker(std::move(waker)), m_timeout(timeout),
      m_pollInterval(pollInterval), m_settle(settle), m_sleep(std::move(sleep)) {
    if (!m_sleep)
        m_sleep = [](Duration duration) -> asio::awaitable<void> {
            co_await platform::sleepFor(duration);
        };
}

std::string ScreenWake::passwordGuidance() {
    return ScreenAvailability::guidance() + " " +
           StringCatalogue::text(strings::screenWakeStillLocked,
                                 {{"product", ProductIdentity::name()}});
}

std::string ScreenWake::stillAsleepGuidance() {
    return ScreenAvailability::guidance() + " " +
           StringCatalogue::text(strings::screenWakeStillAsleep,
                                 {{"product", ProductIdentity::name()}});
}

VornError ScreenWake::failure(ScreenUnavailableReason reason) {
    std::string lead;
    switch (reason) {
    case ScreenUnavailableReason::screenLocked:
        lead = passwordGuidance();
        break;
    case ScreenUnavailableReason::displayAsleep:
        lead = stillAsleepGuidance();
        break;
    case ScreenUnavailableReason::sessionInactive:
        lead = ScreenAvailability::guidance();
        break;
    }
    return VornError(VornError::Code::screenUnavailable,
                     lead + " (" + std::string(detail(reason)) + ".)");
}

asio::awaitable<void> ScreenWake::prepare(std::optional<std::uint32_t> displayID,
                                          bool wakeAllowed) const {
    auto reason = m_availability.unavailableReason(displayID);
    if (!reason) co_return;
    if (!wakeAllowed || *reason == ScreenUnavailableReason::sessionInactive)
        throw ScreenAvailability::error(*reason);

    // Held until the procedure ends, however it ends; released also when a pause is cancelled.
    const auto assertion = m_waker->declareUserActivity();
    const auto releaseAssertion = [&assertion] {
        if (assertion) assertion->release();
    };
    std::exception_ptr ended;
    try {
        Duration waited{0};
        for (;;) {
            reason = m_availability.unavailableReason(displayID);
            if (!reason) {
                co_await m_sleep(m_settle);
                reason = m_availability.unavailableReason(displayID);
                releaseAssertion();
                if (!reason) co_return;
                throw failure(*reason);
            }
            if (waited >= m_timeout) {
                releaseAssertion();
                throw failure(*reason);
            }
            co_await m_sleep(m_pollInterval);
            waited += m_pollInterval;
        }
    } catch (...) {
        ended = std::current_exception();
    }
    releaseAssertion();
    std::rethrow_exception(ended);
}

} // namespace vorn
