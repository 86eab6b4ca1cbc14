#include "VornCapture/ImageCollector.hpp"

#include "VornCore/VornError.hpp"

namespace vorn {

ImageCollector::ImageCollector(std::size_t count) : m_images(count), m_remaining(count) {}

void ImageCollector::deliver(const platform::Continuation<Images>& continuation, Outcome outcome) {
    if (auto* images = std::get_if<Images>(&outcome))
        continuation.resume(std::move(*images));
    else
        continuation.fail(std::get<std::exception_ptr>(outcome));
}

void ImageCollector::report(std::size_t index, std::optional<platform::Image> image,
                            std::exception_ptr error) {
    std::optional<platform::Continuation<Images>> waiter;
    Outcome outcome;
    {
        std::lock_guard lock(m_mutex);
        if (m_cancelled || m_finished) return;
        if (error) {
            m_finished = error; // the first failure decides
        } else if (image) {
            if (index < m_images.size() && !m_images[index]) {
                m_images[index] = std::move(image);
                if (--m_remaining == 0) {
                    Images all;
                    all.reserve(m_images.size());
                    for (auto& slot : m_images) all.push_back(std::move(*slot));
                    m_finished = std::move(all);
                }
            }
        } else {
            m_finished = std::make_exception_ptr(
                VornError::internalError("ScreenCaptureKit returned no image."));
        }
        if (!m_finished || !m_continuation) return;
        waiter = std::move(m_continuation);
        m_continuation.reset();
        outcome = *m_finished;
        m_images.clear();
    }
    deliver(*waiter, std::move(outcome));
}

void ImageCollector::install(platform::Continuation<Images> continuation) {
    std::optional<Outcome> outcome;
    {
        std::lock_guard lock(m_mutex);
        if (m_cancelled) {
            outcome = std::make_exception_ptr(platform::CancellationError());
        } else if (m_finished) {
            outcome = *m_finished;
            m_images.clear();
        } else {
            m_continuation = std::move(continuation);
            return;
        }
    }
    deliver(continuation, std::move(*outcome));
}

void ImageCollector::cancel() {
    std::optional<platform::Continuation<Images>> waiter;
    {
        std::lock_guard lock(m_mutex);
        m_cancelled = true;
        waiter = std::move(m_continuation);
        m_continuation.reset();
    }
    if (waiter) waiter->fail(platform::CancellationError());
}

} // namespace vorn
