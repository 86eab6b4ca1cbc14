#pragma once

#include <functional>
#include <memory>
#include <mutex>

namespace vorn {

// One declared user activity; released exactly once, by release() or at the latest when the
// last holder lets go. Any thread.
class DisplayWakeAssertion {
public:
    explicit DisplayWakeAssertion(std::function<void()> release);
    ~DisplayWakeAssertion();
    DisplayWakeAssertion(const DisplayWakeAssertion&) = delete;
    DisplayWakeAssertion& operator=(const DisplayWakeAssertion&) = delete;

    void release();

private:
    std::mutex m_mutex;
    std::function<void()> m_releaseAction; // guarded by m_mutex; empty once released
};

// Declares user activity to the power manager, which powers the displays on. Nothing when the
// power manager refuses.
class DisplayWaker {
public:
    virtual ~DisplayWaker() = default;
    virtual std::shared_ptr<DisplayWakeAssertion> declareUserActivity() = 0;
};

// This system has no power-manager assertion to declare: the live waker declares nothing and
// hands back an assertion with nothing to release, so the wake procedure still waits for the
// screen to come back by itself (a screen layer may offer a waker that forces the display on).
class LiveDisplayWaker final : public DisplayWaker {
public:
    std::shared_ptr<DisplayWakeAssertion> declareUserActivity() override;
};

} // namespace vorn
