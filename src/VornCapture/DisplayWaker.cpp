#include "VornCapture/DisplayWaker.hpp"

#include "Platform/Screen/Monitors.hpp"
#include "VornCapture/CaptureLayerErrors.hpp"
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
    if (const auto failure =
            CaptureLayerErrors::failureOf([] { platform::wakeDisplays(*LiveX11::connection()); })) {
        VornLog::logger(VornCaptureModule::name)
            ->error("Could not wake the displays: {}", *failure);
        return nullptr;
    }
    return std::make_shared<DisplayWakeAssertion>(nullptr);
}

} // namespace vorn
