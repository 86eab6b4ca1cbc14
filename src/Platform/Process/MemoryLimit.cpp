#include "Platform/Process/MemoryLimit.hpp"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <limits>

namespace vorn::platform {

std::uint64_t processMemoryLimit() {
    std::uint64_t limit = std::numeric_limits<std::uint64_t>::max();
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0)
        limit = static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
    for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        rlimit current{};
        if (::getrlimit(resource, &current) == 0 && current.rlim_cur != RLIM_INFINITY)
            limit = std::min<std::uint64_t>(limit, current.rlim_cur);
    }
    return limit;
}

} // namespace vorn::platform
