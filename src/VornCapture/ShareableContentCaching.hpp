#pragma once

#include "VornCapture/CaptureScene.hpp"
#include "VornCapture/ShareableContent.hpp"

#include <asio/awaitable.hpp>

#include <optional>

namespace vorn {

// The shareable content and the scene built from it, loaded together.
struct LoadedContent {
    ShareableContent content;
    CaptureScene scene; // carries OwnWindows::none until a caller puts its own windows in
};

// The content half of the capture session: loads the shareable content, builds its scene and
// keeps it while it is fresh (a time to live and the display-configuration generation), one
// fetch at a time for all waiting callers. The session calls it only from its own strand.
class ShareableContentCaching {
public:
    virtual ~ShareableContentCaching() = default;

    // The cached entry while fresh (unless forced), else a new load. Fails with
    // permission_denied when capture permission is missing, or with the mapped load error;
    // both drop the entry.
    virtual asio::awaitable<LoadedContent> load(bool forceRefresh) = 0;
    // The cached entry when it exists and is stale only through its age: the display
    // configuration has not changed since it was loaded (read before and after the clock).
    // Absent when there is no entry, when it is fresh, or after a display change.
    virtual std::optional<LoadedContent> entryStaleByAge() = 0;
    // Drops the cached entry.
    virtual void invalidate() = 0;
};

} // namespace vorn
