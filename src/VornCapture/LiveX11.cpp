#include "VornCapture/LiveX11.hpp"

#include "Platform/Screen/XConnection.hpp"

#include <mutex>

namespace vorn {

std::shared_ptr<platform::XConnection> LiveX11::connection() {
    static std::mutex mutex;
    static std::shared_ptr<platform::XConnection> shared; // guarded by mutex
    std::lock_guard lock(mutex);
    // A broken connection (the server went away) is replaced on the next call.
    if (shared) {
        try {
            shared->checkAlive();
        } catch (...) {
            shared.reset();
        }
    }
    if (!shared) shared = platform::XConnection::open();
    return shared;
}

} // namespace vorn
