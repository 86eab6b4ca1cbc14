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

// Wakes the X server's displays as user input would (screen saver reset, DPMS forced on). X11
// holds no activity open, so the assertion has nothing to release. Nothing, logged, when there
// is no X11 display to wake. Any thread.
class LiveDisplayWaker final : public DisplayWaker {
public:
    std::shared_ptr<DisplayWakeAssertion> declareUserActivity() override;
};

} // namespace vorn
