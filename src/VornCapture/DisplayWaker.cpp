#include "VornCapture/DisplayWaker.hpp"

#include "Platform/Screen/Monitors.hpp"
#include "Platform/Screen/ScreenError.hpp"
#include "VornCapture/LiveX11.hpp"
#include "VornCapture/VornCaptureModule.hpp"
#include "VornCore/Identity/VornLog.hpp"

#include <spdlog/logger.h>

namespace vorn {

DisplayWakeAssertion::DisplayWakeAssertion(std::function<void()> release)
    : m_releaseAction(std::move(release)) {}

DisplayWakeAssertion::~DisplayWakeAssertion() { release(); }

void DisplayWakeAssertion::release() {
    std::function<void()> action;
    {
        std::lock_guard lock(m_mutex);
        action = std::move(m_releaseAction);
        m_releaseAction = nullptr;
    }
    if (action) action(); // outside the lock: it calls the system
}

std::shared_ptr<DisplayWakeAssertion> LiveDisplayWaker::declareUserActivity() {
    try {
        platform::wakeDisplays(*LiveX11::connection());
    } catch (const platform::ScreenError& error) {
        VornLog::logger(VornCaptureModule::name)
            ->error("Could not wake the displays: {}", error.what());
        return nullptr;
    }
    return std::make_shared<DisplayWakeAssertion>(nullptr);
}

} // namespace vorn
