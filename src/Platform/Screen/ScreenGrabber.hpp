#pragma once

#include "Platform/Image/Image.hpp"
#include "Platform/Screen/PixelBox.hpp"
#include "Platform/Screen/XConnection.hpp"

#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>

namespace vorn::platform {

// Takes still pictures of the screen: the root window or a rectangle of it, and single windows
// (with their frame) through Composite. Pictures travel through one MIT-SHM segment when the
// server shares memory with us, else through plain GetImage. Safe from any thread; pictures are
// taken one at a time.
class ScreenGrabber {
public:
    explicit ScreenGrabber(std::shared_ptr<XConnection> connection);
    ~ScreenGrabber();
    ScreenGrabber(const ScreenGrabber&) = delete;
    ScreenGrabber& operator=(const ScreenGrabber&) = delete;

    // The pixels of `box` in root coordinates, which must lie inside the root window: throws
    // ScreenError badRequest for an empty box or one reaching outside it.
    Image grabScreen(const PixelBox& box);

    // The whole of a top-level window, frame and border included, also where other windows
    // cover it or it reaches past the screen's edge. Throws ScreenError notFound when the window
    // does not exist or is not mapped, unavailable without Composite. Within
    // windowPicturesSettleIn() of the first window picture it may show stale pixels.
    Image grabWindow(XID window);

    // Window pictures come from pixmaps that the server keeps once asked to, on first use here;
    // windows repaint into them for a moment after that. How long from now until window pictures
    // show fresh pixels: zero once that moment has passed, or without Composite. Callers wait
    // that long on a timer before grabWindow rather than blocking a thread.
    std::chrono::steady_clock::duration windowPicturesSettleIn();

    // The pixels of `box` of the root's published background picture (rootBackgroundPixmap);
    // none when there is no such picture or it does not cover the box.
    std::optional<Image> grabRootBackground(const PixelBox& box);

    // Whether pictures go through shared memory (false after the server refused it once).
    bool usesSharedMemory() const;

    // One MIT-SHM segment attached to the server; internal. The last picture taken through it
    // holds it too, so a picture is never overwritten while it lives.
    struct SharedSegment;

private:
    Image grabDrawable(XID drawable, const PixelBox& box, int depth, std::uint32_t visual);
    bool grabShared(XID drawable, const PixelBox& box, int depth, std::uint32_t visual,
                    Image& image);
    void redirectOnce();

    std::shared_ptr<XConnection> m_connection;
    mutable std::mutex m_mutex;
    std::shared_ptr<SharedSegment> m_segment; // guarded by m_mutex
    bool m_sharedMemoryFailed = false;        // guarded by m_mutex
    // When window contents were first redirected; guarded by m_mutex.
    std::optional<std::chrono::steady_clock::time_point> m_redirectedAt;
};

} // namespace vorn::platform
