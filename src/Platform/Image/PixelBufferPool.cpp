#include "Platform/Image/PixelBufferPool.hpp"

#include <algorithm>
#include <deque>
#include <mutex>
#include <utility>

namespace vorn::platform {

namespace {

struct Block {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t size = 0;
};

class Pool {
public:
    // The smallest kept block that fits without wasting more than a quarter of itself: a 4K
    // frame should not take the 8K frame's block and leave the 8K render to fault afresh.
    Block take(std::size_t size) {
        const std::lock_guard lock(m_mutex);
        auto best = m_free.end();
        for (auto it = m_free.begin(); it != m_free.end(); ++it)
            if (it->size >= size && it->size - size <= it->size / 4 &&
                (best == m_free.end() || it->size < best->size))
                best = it;
        if (best == m_free.end()) return {};
        Block block = std::move(*best);
        m_kept -= block.size;
        m_free.erase(best);
        return block;
    }

    void give(std::unique_ptr<std::uint8_t[]> bytes, std::size_t size) {
        if (size > PixelBufferPool::retainedBytes) return;
        std::deque<Block> evicted; // freed outside the lock
        {
            const std::lock_guard lock(m_mutex);
            // The oldest go first: recent sizes are the ones the next render asks for.
            while (m_kept + size > PixelBufferPool::retainedBytes) {
                evicted.push_back(std::move(m_free.front()));
                m_free.pop_front();
                m_kept -= evicted.back().size;
            }
            m_free.push_back({std::move(bytes), size});
            m_kept += size;
        }
    }

    std::deque<Block> takeAll() {
        const std::lock_guard lock(m_mutex);
        m_kept = 0;
        return std::exchange(m_free, {});
    }

    std::size_t kept() {
        const std::lock_guard lock(m_mutex);
        return m_kept;
    }

private:
    std::mutex m_mutex;
    std::deque<Block> m_free; // oldest first
    std::size_t m_kept = 0;
};

// Never destroyed: images held by other static objects may be released after this file's
// statics are gone.
Pool& pool() {
    static Pool* const instance = new Pool;
    return *instance;
}

} // namespace

std::shared_ptr<std::uint8_t[]> PixelBufferPool::acquire(std::size_t bytes) {
    if (bytes < pooledBytes)
        return std::make_shared_for_overwrite<std::uint8_t[]>(std::max<std::size_t>(bytes, 1));
    Block block = pool().take(bytes);
    if (!block.bytes) block = {std::make_unique_for_overwrite<std::uint8_t[]>(bytes), bytes};
    const std::size_t size = block.size;
    // Released before the shared_ptr exists: should making it throw, it calls the deleter.
    return std::shared_ptr<std::uint8_t[]>(block.bytes.release(), [size](std::uint8_t* p) {
        std::unique_ptr<std::uint8_t[]> owned(p);
        try {
            pool().give(std::move(owned), size);
        } catch (...) {
            // Could not keep it: the buffer is simply freed.
        }
    });
}

void PixelBufferPool::trim() { pool().takeAll(); }

std::size_t PixelBufferPool::keptBytes() { return pool().kept(); }

} // namespace vorn::platform
