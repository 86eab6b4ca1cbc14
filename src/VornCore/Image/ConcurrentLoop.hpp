#pragma once

#include <cstddef>
#include <functional>

namespace vorn {

// Runs body(i) for every i in [0, iterations) on up to maxThreads threads (the calling thread
// among them; 0 means one per hardware thread) and returns once every iteration has finished.
// Iterations are handed out in order to whichever thread is free, so callers must not rely on
// which thread runs which index. When an iteration throws, the iterations not yet started are
// skipped and the first exception is rethrown on the calling thread after all threads joined.
void concurrentPerform(std::size_t iterations, const std::function<void(std::size_t)>& body,
                       unsigned maxThreads = 0);

} // namespace vorn
