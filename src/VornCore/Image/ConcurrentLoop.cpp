#include "VornCore/Image/ConcurrentLoop.hpp"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace vorn {

void concurrentPerform(std::size_t iterations, const std::function<void(std::size_t)>& body,
                       unsigned maxThreads) {
    if (iterations == 0) return;
    if (maxThreads == 0) maxThreads = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t threadCount = std::min<std::size_t>(iterations, maxThreads);

    std::atomic<std::size_t> next = 0;
    std::atomic<bool> failed = false;
    std::exception_ptr firstError;
    std::mutex errorMutex;
    const auto run = [&] {
        while (!failed.load(std::memory_order_relaxed)) {
            const std::size_t index = next.fetch_add(1, std::memory_order_relaxed);
            if (index >= iterations) return;
            try {
                body(index);
            } catch (...) {
                const std::lock_guard lock(errorMutex);
                if (!firstError) firstError = std::current_exception();
                failed = true;
            }
        }
    };

    std::vector<std::jthread> helpers;
    helpers.reserve(threadCount - 1);
    try {
        for (std::size_t i = 1; i < threadCount; ++i) helpers.emplace_back(run);
    } catch (...) {
        // Fewer threads than asked for still finish the work; the ones started share it.
    }
    run();
    helpers.clear(); // joins
    if (firstError) std::rethrow_exception(firstError);
}

} // namespace vorn
