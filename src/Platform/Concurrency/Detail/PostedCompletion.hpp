#pragma once

#include <asio/associated_executor.hpp>
#include <asio/execution/outstanding_work.hpp>
#include <asio/post.hpp>
#include <asio/prefer.hpp>

#include <exception>
#include <memory>
#include <utility>

namespace vorn::platform::detail {

// A waiting coroutine's completion handler (signature void(std::exception_ptr)), type-erased and
// move-only. Completing it posts the handler to the handler's own executor: the waiter never
// resumes on the completing thread, and never inside whatever that thread holds (a strand, a
// lock). Until then it keeps the waiter's executor from running out of work.
class PostedCompletion {
public:
    PostedCompletion() = default;

    template <class Handler>
    explicit PostedCompletion(Handler handler)
        : m_impl(std::make_unique<Impl<Handler>>(std::move(handler))) {}

    explicit operator bool() const { return m_impl != nullptr; }

    // Once only; afterwards this is empty.
    void complete(std::exception_ptr error) {
        auto impl = std::move(m_impl);
        impl->post(std::move(error));
    }

private:
    struct Base {
        virtual ~Base() = default;
        virtual void post(std::exception_ptr error) = 0;
    };

    template <class Handler>
    struct Impl final : Base {
        explicit Impl(Handler h)
            : handler(std::move(h)), work(asio::prefer(asio::get_associated_executor(handler),
                                                       asio::execution::outstanding_work.tracked)) {
        }

        // Once the handler may have run, the completing thread must not touch the waiter's
        // executor: the waiter may have ended and its pool be gone. So the post goes through an
        // untracked copy, and the tracked one travels with the handler and ends on the waiter's
        // own thread, after it.
        void post(std::exception_ptr error) override {
            const auto untracked = asio::prefer(work, asio::execution::outstanding_work.untracked);
            asio::post(untracked,
                       [h = std::move(handler), w = std::move(work),
                        error = std::move(error)]() mutable { std::move(h)(std::move(error)); });
        }

        Handler handler;
        std::decay_t<decltype(asio::prefer(asio::get_associated_executor(std::declval<Handler&>()),
                                           asio::execution::outstanding_work.tracked))>
            work;
    };

    std::unique_ptr<Base> m_impl;
};

} // namespace vorn::platform::detail
