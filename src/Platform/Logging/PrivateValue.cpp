#include "Platform/Logging/PrivateValue.hpp"

#include <atomic>

namespace vorn::platform {
namespace {

std::atomic<bool> revealPrivateValues = false;

} // namespace

bool privateValuesRevealed() { return revealPrivateValues.load(std::memory_order_relaxed); }

void setPrivateValuesRevealed(bool revealed) {
    revealPrivateValues.store(revealed, std::memory_order_relaxed);
}

} // namespace vorn::platform
