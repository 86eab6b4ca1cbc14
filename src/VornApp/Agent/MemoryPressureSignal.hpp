#pragma once

#include <functional>
#include <memory>

namespace vorn {

// Notices that the system runs short of memory, at the warning and critical levels. A seam: an
// unprivileged process on Linux gets no dependable notice, so the app may run without one, and
// tests drive a fake.
class MemoryPressureSignal {
public:
    virtual ~MemoryPressureSignal() = default;

    // Calls `onPressure` (on any thread) at each notice until the returned token is dropped.
    virtual std::shared_ptr<void> observe(std::function<void()> onPressure) = 0;
};

} // namespace vorn
