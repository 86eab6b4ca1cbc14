#include "VornCapture/ShareableContentCachePolicy.hpp"

#include <chrono>

namespace vorn {

bool ShareableContentCachePolicy::isFresh(Date loadedAt, std::uint64_t loadedGeneration, Date now,
                                          std::uint64_t currentGeneration) const {
    if (loadedGeneration != currentGeneration) return false;
    const double age = std::chrono::duration<double>(now - loadedAt).count();
    return age >= 0 && age < timeToLive;
}

} // namespace vorn
