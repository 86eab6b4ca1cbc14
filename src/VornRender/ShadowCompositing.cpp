#include "VornRender/ShadowCompositing.hpp"

namespace vorn {

std::shared_mutex& ShadowCompositing::lock() {
    static std::shared_mutex shared;
    return shared;
}

ShadowCompositing::Depth& ShadowCompositing::depth() {
    thread_local Depth record;
    return record;
}

ShadowCompositing::RenderHold::RenderHold() : m_saved(depth()) {
    if (!m_saved.exclusive && m_saved.count == 0) lock().lock_shared();
    depth().count = m_saved.count + 1;
}

ShadowCompositing::RenderHold::~RenderHold() {
    depth() = m_saved;
    if (m_saved.count == 0 && !m_saved.exclusive) lock().unlock_shared();
}

void ShadowCompositing::serialized(const std::function<void()>& step) {
    Depth& record = depth();
    if (record.exclusive) {
        step();
        return;
    }
    const bool hadReadHold = record.count > 0;
    if (hadReadHold) lock().unlock_shared();
    lock().lock();
    record.exclusive = true;
    struct Restore {
        Depth& record;
        bool hadReadHold;
        ~Restore() {
            record.exclusive = false;
            lock().unlock();
            if (hadReadHold) lock().lock_shared();
        }
    } restore{record, hadReadHold};
    step();
}

void ShadowCompositing::withoutHold(const std::function<void()>& work) {
    Depth& record = depth();
    if (record.count == 0 || record.exclusive) {
        work();
        return;
    }
    const Depth saved = record;
    lock().unlock_shared();
    record = {};
    struct Restore {
        Depth& record;
        Depth saved;
        ~Restore() {
            record = {saved.count, false};
            lock().lock_shared();
        }
    } restore{record, saved};
    work();
}

void ShadowCompositing::yieldHold() {
    const Depth& record = depth();
    if (record.count == 0 || record.exclusive) return;
    lock().unlock_shared();
    lock().lock_shared();
}

} // namespace vorn
