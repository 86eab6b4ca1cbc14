#pragma once

#include <chrono>
#include <cstdint>

namespace vorn {

// A point on the monotonic clock that keeps counting while the machine sleeps, so a read that
// spans a suspend still ends when its budget is spent.
class AXDeadline {
public:
    using Duration = std::chrono::nanoseconds;

    static Duration now();
    // now + the budget in whole milliseconds (seconds × 1000, truncated toward zero).
    static AXDeadline after(double seconds);

    bool hasPassed() const { return now() >= m_end; }
    Duration end() const { return m_end; }

private:
    explicit AXDeadline(Duration end) : m_end(end) {}
    Duration m_end;
};

} // namespace vorn
