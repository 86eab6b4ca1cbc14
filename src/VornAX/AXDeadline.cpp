#include "VornAX/AXDeadline.hpp"

#include <time.h>

namespace vorn {

AXDeadline::Duration AXDeadline::now() {
    timespec spec{};
    clock_gettime(CLOCK_BOOTTIME, &spec);
    return std::chrono::seconds(spec.tv_sec) + std::chrono::nanoseconds(spec.tv_nsec);
}

AXDeadline AXDeadline::after(double seconds) {
    const auto milliseconds = static_cast<std::int64_t>(seconds * 1000);
    return AXDeadline(now() + std::chrono::milliseconds(milliseconds));
}

} // namespace vorn
