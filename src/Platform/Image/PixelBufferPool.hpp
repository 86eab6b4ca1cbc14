#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace vorn::platform {

// Where Image pixels come from. A full-frame buffer (a 4K picture is 33 MB) that the allocator
// hands back to the system costs a page fault per 4 KiB when the next render or capture touches
// it afresh, more than the drawing itself; so the few most recently released large buffers are
// kept mapped and handed out again. Small buffers go to the allocator as usual.
//
// The bytes of a buffer start undefined. Safe to use from any thread.
class PixelBufferPool {
public:
    // Buffers of at least this many bytes are kept for reuse.
    static constexpr std::size_t pooledBytes = std::size_t{4} << 20;
    // At most this many bytes of released buffers stay mapped, so an idle app holds a few
    // frames, not every frame it ever made.
    static constexpr std::size_t retainedBytes = std::size_t{160} << 20;

    // A buffer of at least `bytes` bytes (never null, also for 0). Releasing the last owner
    // gives a large buffer back to the pool. Throws std::bad_alloc.
    static std::shared_ptr<std::uint8_t[]> acquire(std::size_t bytes);

    // Drops every kept buffer; for tests and memory-pressure moments.
    static void trim();
    // The bytes of released buffers kept for reuse right now.
    static std::size_t keptBytes();
};

} // namespace vorn::platform
