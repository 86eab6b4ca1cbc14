#include "Platform/Concurrency/WorkPool.hpp"

#include <asio/thread_pool.hpp>

#include <algorithm>
#include <thread>

namespace vorn::platform {

WorkPool::WorkPool(std::size_t threadCount)
    : m_threadCount(std::max<std::size_t>(threadCount, 1)),
      m_pool(std::make_unique<asio::thread_pool>(m_threadCount)) {}

WorkPool::~WorkPool() = default;

WorkPool& WorkPool::shared() {
    static WorkPool pool; // initialised once even when first used from several threads at once
    return pool;
}

std::size_t WorkPool::defaultThreadCount() {
    return std::max<std::size_t>(std::thread::hardware_concurrency(), 1);
}

asio::any_io_executor WorkPool::executor() const { return m_pool->get_executor(); }

void WorkPool::join() { m_pool->join(); }

} // namespace vorn::platform
