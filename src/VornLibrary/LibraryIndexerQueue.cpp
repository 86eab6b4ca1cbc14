#include "VornLibrary/LibraryIndexerQueue.hpp"

#include "Platform/Concurrency/CancellationError.hpp"
#include "VornLibrary/CaptureLibrary.hpp"
#include "VornVision/Text/TextLayout.hpp"
#include "VornVision/Text/TextRecognizing.hpp"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/post.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <spdlog/spdlog.h>

namespace vorn {

namespace {

using Job = LibraryIndexer::Queue::Job;

asio::awaitable<void> runJob(std::shared_ptr<Job> job, std::shared_ptr<Job> previous,
                             std::weak_ptr<LibraryIndexer::Queue> weakQueue, std::string id,
                             std::optional<std::vector<platform::Image>> keyframes,
                             LibraryIndexer::Queue configuration) {
    try {
        // co_spawn starts a coroutine inline when it may: leave the queue's strand first, or the
        // job would hold it while it recognises.
        co_await asio::post(configuration.executor, asio::use_awaitable);
        if (previous) co_await previous->ended();
        co_await LibraryIndexer::runOCR(id, std::move(keyframes), configuration.library,
                                        configuration.recognizer, configuration.options,
                                        configuration.renderer, configuration.logger);
        if (auto queue = weakQueue.lock()) {
            auto finish = [queue, id]() -> asio::awaitable<void> {
                queue->finished(queue, id);
                co_return;
            };
            co_await platform::runOn<void>(queue->strand, finish());
        }
    } catch (...) {
        // Nothing above fails but a stopped executor; the chain must move on regardless.
    }
    job->end();
}

} // namespace

void Job::end() {
    std::vector<platform::detail::PostedCompletion> waiters;
    {
        std::lock_guard lock(m_mutex);
        m_ended = true;
        waiters.swap(m_waiters);
    }
    for (auto& waiter : waiters) waiter.complete(nullptr);
}

asio::awaitable<void> Job::ended() {
    auto initiate = [this](auto handler) {
        platform::detail::PostedCompletion completion(std::move(handler));
        std::unique_lock lock(m_mutex);
        if (!m_ended) {
            m_waiters.push_back(std::move(completion));
            return;
        }
        lock.unlock();
        completion.complete(nullptr);
    };
    co_await asio::async_initiate<const asio::use_awaitable_t<>&, void(std::exception_ptr)>(
        initiate, asio::use_awaitable);
}

void LibraryIndexer::Queue::enqueue(const std::shared_ptr<Queue>& self, const std::string& id,
                                    std::optional<std::vector<platform::Image>> keyframes) {
    if (!queued.insert(id).second) return;
    auto job = std::make_shared<Job>();
    Queue configuration{.strand = strand,
                        .executor = executor,
                        .library = library,
                        .recognizer = recognizer,
                        .options = options,
                        .renderer = renderer,
                        .logger = logger};
    asio::co_spawn(executor,
                   runJob(job, tail, self, id, std::move(keyframes), std::move(configuration)),
                   asio::detached);
    tail = std::move(job);
}

void LibraryIndexer::Queue::finished(const std::shared_ptr<Queue>& self, const std::string& id) {
    queued.erase(id);
    if (requeue.erase(id) != 0) enqueue(self, id, std::nullopt);
}

asio::awaitable<void>
LibraryIndexer::enqueue(std::string id, std::optional<std::vector<platform::Image>> keyframes) {
    auto body = [queue = m_queue, id = std::move(id),
                 keyframes = std::move(keyframes)]() mutable -> asio::awaitable<void> {
        queue->enqueue(queue, id, std::move(keyframes));
        co_return;
    };
    co_await platform::runOn<void>(m_queue->strand, body());
}

asio::awaitable<void> LibraryIndexer::reindex(std::string id) {
    auto body = [queue = m_queue, id = CaptureLibrary::checkedID(id)]() -> asio::awaitable<void> {
        if (queue->queued.contains(id))
            queue->requeue.insert(id);
        else
            queue->enqueue(queue, id, std::nullopt);
        co_return;
    };
    co_await platform::runOn<void>(m_queue->strand, body());
}

asio::awaitable<std::int64_t> LibraryIndexer::resumePendingOCR(std::int64_t limit) {
    std::vector<LibraryItem> pending;
    try {
        pending = co_await m_library->itemsPendingOCR(limit);
    } catch (const platform::CancellationError&) {
        throw;
    } catch (...) {
        co_return 0;
    }
    auto body = [queue = m_queue, pending = std::move(pending)]() -> asio::awaitable<std::int64_t> {
        std::int64_t count = 0;
        for (const auto& item : pending) {
            if (queue->queued.contains(item.id)) continue;
            queue->enqueue(queue, item.id, std::nullopt);
            ++count;
        }
        co_return count;
    };
    co_return co_await platform::runOn<std::int64_t>(m_queue->strand, body());
}

asio::awaitable<void> LibraryIndexer::waitForPendingOCR() {
    for (;;) {
        auto readTail = [queue = m_queue]() -> asio::awaitable<std::shared_ptr<Job>> {
            co_return queue->tail;
        };
        auto tail = co_await platform::runOn<std::shared_ptr<Job>>(m_queue->strand, readTail());
        if (!tail) co_return;
        co_await tail->ended();
        auto clear = [queue = m_queue, tail]() -> asio::awaitable<void> {
            if (queue->tail == tail) queue->tail.reset();
            co_return;
        };
        co_await platform::runOn<void>(m_queue->strand, clear());
    }
}

asio::awaitable<std::int64_t> LibraryIndexer::queuedOCRCount() {
    auto body = [queue = m_queue]() -> asio::awaitable<std::int64_t> {
        co_return std::int64_t(queue->queued.size());
    };
    co_return co_await platform::runOn<std::int64_t>(m_queue->strand, body());
}

asio::awaitable<void> LibraryIndexer::runOCR(
    std::string id, std::optional<std::vector<platform::Image>> keyframes,
    std::shared_ptr<CaptureLibrary> library, std::shared_ptr<const TextRecognizing> recognizer,
    TextRecognitionOptions options, std::shared_ptr<const LibraryDocumentRendering> renderer,
    std::shared_ptr<spdlog::logger> logger) {
    std::exception_ptr failure;
    try {
        const auto item = co_await library->get(id);
        if (!item || item->ocrState != LibraryOCRState::pending) co_return;
        const auto revision = item->revision;
        if (keyframes) {
            std::vector<std::string> texts;
            for (const auto& frame : *keyframes) {
                platform::checkCancellation(co_await asio::this_coro::cancellation_state);
                const auto lines = co_await recognizer->recognize(frame, options);
                auto text = TextLayout::fullText(lines);
                if (!text.empty() && (texts.empty() || texts.back() != text))
                    texts.push_back(std::move(text));
            }
            std::string joined;
            for (const auto& text : texts) joined += (joined.empty() ? "" : "\n") + text;
            co_await library->setOCR(std::move(joined), std::nullopt, LibraryOCRState::done, id,
                                     revision);
            co_return;
        }
        std::optional<platform::Image> image;
        try {
            image = LibraryIndexer::stillImage(item->fileURL, item->kind, renderer.get());
        } catch (...) {
        }
        if (!image) {
            co_await library->setOCR(std::nullopt, std::nullopt, LibraryOCRState::skipped, id,
                                     revision);
            co_return;
        }
        auto lines = co_await recognizer->recognize(std::move(*image), options);
        auto text = TextLayout::fullText(lines);
        co_await library->setOCR(std::move(text), std::move(lines), LibraryOCRState::done, id,
                                 revision);
        co_return;
    } catch (const platform::CancellationError&) {
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    logger->error("Library OCR failed: {}", VornError::wrapping(failure).code().rawValue());
    try {
        co_await library->setOCR(std::nullopt, std::nullopt, LibraryOCRState::failed, id);
    } catch (...) {
        // The item keeps its state; the failure is logged already.
    }
}

} // namespace vorn
