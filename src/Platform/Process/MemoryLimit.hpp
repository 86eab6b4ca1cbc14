#pragma once

#include <cstdint>

namespace vorn::platform {

// The most memory this process could hold at once: the machine's physical memory, or less when
// its address-space or data-size limit (ulimit -v, -d) is lower. Data whose size comes from
// outside and passes this cannot be read whole, so readers refuse it before allocating rather
// than fail half-way or wake the out-of-memory killer.
std::uint64_t processMemoryLimit();

} // namespace vorn::platform
