#include "Platform/Concurrency/ManualExecutor.hpp"

#include <asio/post.hpp>

namespace vorn::platform {

// The work guard keeps run_one() waiting for work posted from other threads instead of
// returning as soon as the queue is empty.
ManualExecutor::ManualExecutor() : m_keepWaiting(asio::make_work_guard(m_io)) {}

ManualExecutor::~ManualExecutor() { m_keepWaiting.reset(); }

void ManualExecutor::post(std::function<void()> work) { asio::post(m_io, std::move(work)); }

asio::execution_context& ManualExecutor::context() { return m_io; }

std::size_t ManualExecutor::runPending() { return m_io.poll(); }

bool ManualExecutor::runOne(std::chrono::steady_clock::duration waitAtMost) {
    return m_io.run_one_for(waitAtMost) > 0;
}

} // namespace vorn::platform
