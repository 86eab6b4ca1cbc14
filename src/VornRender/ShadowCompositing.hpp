#pragma once

#include <functional>
#include <shared_mutex>

namespace vorn {

// The process-wide lock that lets renders run on many threads at once while keeping the one
// drawing step that must not overlap any other render (ending a transparency layer, where
// shadows and soft edges are composited) exclusive. Every drawing into a render bitmap happens
// inside a render hold; holds nest per thread, and only a thread's outermost hold touches the
// lock, so a render that starts another render on the same thread never asks twice.
class ShadowCompositing {
public:
    // Per-thread state: how many holds are open on this thread, and whether it holds the lock
    // for writing.
    struct Depth {
        int count = 0;
        bool exclusive = false;
    };

    ShadowCompositing() = delete;

    static std::shared_mutex& lock();
    // The calling thread's record.
    static Depth& depth();

    // Runs `work` inside a render hold; the thread's depth and flag are restored and the lock
    // released even when it throws.
    template <class Work>
    static decltype(auto) hold(Work&& work) {
        RenderHold guard;
        return std::forward<Work>(work)();
    }

    // Runs an exclusive drawing step. A thread never waits for the writing lock while it holds
    // the reading lock itself: it gives its read hold up first and takes it back after.
    static void serialized(const std::function<void()>& step);

    // Gives the thread's read hold up while `work` runs (slow filters that touch no render
    // bitmap), so that a waiting exclusive step can go ahead meanwhile.
    static void withoutHold(const std::function<void()>& work);

    // Lets a waiting exclusive step in between two items of a render.
    static void yieldHold();

    // The scoped form of hold().
    class RenderHold {
    public:
        RenderHold();
        ~RenderHold();
        RenderHold(const RenderHold&) = delete;
        RenderHold& operator=(const RenderHold&) = delete;

    private:
        Depth m_saved;
    };
};

} // namespace vorn
