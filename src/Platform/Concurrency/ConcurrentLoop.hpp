#pragma once

#include <cstddef>
#include <functional>

namespace vorn::platform {

class WorkPool;

// Runs body(i) for every i in [0, iterations) on up to maxThreads threads: the calling thread
// and threads of `pool` (the shared pool unless given; 0: one per thread of the pool, the caller
// counted among them). Returns once every iteration has finished. Iterations are handed out in
// order to whichever thread is free, so callers must not rely on which thread runs which index,
// nor let one iteration wait for another: when the pool is busy the caller may run them all
// itself, one after another. That also makes the loop safe to call from a thread of the pool.
// When an iteration throws, the iterations not yet started are skipped and the first exception
// is rethrown on the calling thread once no iteration runs any more.
void concurrentPerform(std::size_t iterations, const std::function<void(std::size_t)>& body,
                       unsigned maxThreads = 0);
void concurrentPerform(WorkPool& pool, std::size_t iterations,
                       const std::function<void(std::size_t)>& body, unsigned maxThreads = 0);

} // namespace vorn::platform
