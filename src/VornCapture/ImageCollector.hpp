#pragma once

#include "Platform/Concurrency/Continuation.hpp"
#include "Platform/Image/Image.hpp"

#include <cstddef>
#include <exception>
#include <mutex>
#include <optional>
#include <variant>
#include <vector>

namespace vorn {

// Gathers the pictures of one batch of jobs. Completion handlers report on any thread; the
// first error, or the last picture, decides the outcome, which the waiting capture receives
// once. Reports after the outcome or after cancel() are ignored. Share it by shared_ptr.
class ImageCollector {
public:
    using Images = std::vector<platform::Image>;

    explicit ImageCollector(std::size_t count);

    // A report with neither picture nor error fails the batch with internal_error.
    void report(std::size_t index, std::optional<platform::Image> image, std::exception_ptr error);
    // Hands the outcome to the waiter now if there is one (a cancellation after cancel()),
    // else keeps it for the outcome.
    void install(platform::Continuation<Images> continuation);
    // Ends a pending wait with a cancellation; later reports are ignored.
    void cancel();

private:
    using Outcome = std::variant<Images, std::exception_ptr>;

    static void deliver(const platform::Continuation<Images>& continuation, Outcome outcome);

    std::mutex m_mutex;
    std::vector<std::optional<platform::Image>> m_images;         // guarded by m_mutex
    std::size_t m_remaining;                                      // guarded by m_mutex
    std::optional<platform::Continuation<Images>> m_continuation; // guarded by m_mutex
    std::optional<Outcome> m_finished;                            // guarded by m_mutex
    bool m_cancelled = false;                                     // guarded by m_mutex
};

} // namespace vorn
