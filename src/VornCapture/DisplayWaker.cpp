#include "VornCapture/DisplayWaker.hpp"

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
    return std::make_shared<DisplayWakeAssertion>(nullptr);
}

} // namespace vorn
