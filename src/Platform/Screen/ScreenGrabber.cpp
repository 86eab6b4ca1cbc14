#include "Platform/Screen/ScreenGrabber.hpp"

#include "Platform/Screen/Detail/PixelLayout.hpp"
#include "Platform/Screen/Detail/XReply.hpp"
#include "Platform/Screen/ScreenError.hpp"
#include "Platform/Screen/WindowList.hpp"

#include <xcb/composite.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>

#include <algorithm>
#include <chrono>

namespace vorn::platform {

using detail::XReply;

struct ScreenGrabber::SharedSegment {
    // Kept open while a picture outlives the grabber, so that the segment can still be detached.
    std::shared_ptr<XConnection> connection;
    xcb_shm_seg_t segment = 0;
    void* address = nullptr;
    std::size_t size = 0;
    bool attached = false;

    ~SharedSegment() {
        if (attached) {
            xcb_shm_detach(connection->get(), segment);
            xcb_flush(connection->get());
        }
        if (address != nullptr) shmdt(address);
    }
};

namespace {

// Once redirected, windows that the server had drawn only on screen are exposed again and their
// clients repaint into the new pixmaps; a window picture taken at once could show stale pixels.
constexpr auto firstRedirectSettle = std::chrono::milliseconds(150);

std::shared_ptr<ScreenGrabber::SharedSegment>
attachSegment(const std::shared_ptr<XConnection>& connection, std::size_t size);

} // namespace

ScreenGrabber::ScreenGrabber(std::shared_ptr<XConnection> connection)
    : m_connection(std::move(connection)) {}

ScreenGrabber::~ScreenGrabber() = default;

bool ScreenGrabber::usesSharedMemory() const {
    std::lock_guard lock(m_mutex);
    return m_connection->hasSharedMemory() && !m_sharedMemoryFailed;
}

Image ScreenGrabber::grabScreen(const PixelBox& box) {
    if (box.isEmpty())
        throw ScreenError(ScreenError::Kind::badRequest, "the area to capture is empty");
    const PixelBox root = m_connection->rootBox();
    if (box.intersection(root) != box)
        throw ScreenError(ScreenError::Kind::badRequest,
                          "the area to capture reaches outside the screen");
    const xcb_screen_t& screen = m_connection->screen();
    std::lock_guard lock(m_mutex);
    return grabDrawable(screen.root, box, screen.root_depth, screen.root_visual);
}

Image ScreenGrabber::grabWindow(XID window) {
    if (!m_connection->hasComposite())
        throw ScreenError(ScreenError::Kind::unavailable,
                          "window pictures need the X11 Composite extension, which this server "
                          "does not offer");
    xcb_connection_t* connection = m_connection->get();
    std::lock_guard lock(m_mutex);
    redirectOnce();

    const auto attributesCookie = xcb_get_window_attributes(connection, window);
    const auto geometryCookie = xcb_get_geometry(connection, window);
    XReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, attributesCookie, nullptr));
    XReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, geometryCookie, nullptr));
    if (!attributes || !geometry)
        throw ScreenError(ScreenError::Kind::notFound, "the window does not exist");
    if (attributes->map_state != XCB_MAP_STATE_VIEWABLE)
        throw ScreenError(ScreenError::Kind::notFound, "the window is not on screen");

    const xcb_pixmap_t pixmap = xcb_generate_id(connection);
    XReply<xcb_generic_error_t> error(xcb_request_check(
        connection, xcb_composite_name_window_pixmap_checked(connection, window, pixmap)));
    if (error)
        // The window closed or was unmapped between the questions and the picture.
        throw ScreenError(ScreenError::Kind::notFound, "the window is no longer on screen");

    // The pixmap covers the border too.
    const int border = geometry->border_width;
    const PixelBox box{0, 0, geometry->width + 2 * border, geometry->height + 2 * border};
    try {
        Image image = grabDrawable(pixmap, box, geometry->depth, attributes->visual);
        xcb_free_pixmap(connection, pixmap);
        xcb_flush(connection);
        return image;
    } catch (...) {
        xcb_free_pixmap(connection, pixmap);
        xcb_flush(connection);
        throw;
    }
}

std::optional<Image> ScreenGrabber::grabRootBackground(const PixelBox& box) {
    const auto pixmap = rootBackgroundPixmap(*m_connection);
    if (!pixmap || box.isEmpty()) return std::nullopt;
    xcb_connection_t* connection = m_connection->get();
    XReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, *pixmap), nullptr));
    if (!geometry) return std::nullopt;
    const PixelBox whole{0, 0, geometry->width, geometry->height};
    if (whole.intersection(box) != box) return std::nullopt;
    std::lock_guard lock(m_mutex);
    try {
        return grabDrawable(*pixmap, box, geometry->depth, m_connection->screen().root_visual);
    } catch (const ScreenError&) {
        return std::nullopt; // the desktop replaced its picture meanwhile
    }
}

std::chrono::steady_clock::duration ScreenGrabber::windowPicturesSettleIn() {
    if (!m_connection->hasComposite()) return {};
    std::lock_guard lock(m_mutex);
    redirectOnce();
    return std::max(std::chrono::steady_clock::duration::zero(),
                    *m_redirectedAt + firstRedirectSettle - std::chrono::steady_clock::now());
}

void ScreenGrabber::redirectOnce() {
    if (m_redirectedAt) return;
    // Automatic redirection keeps every top-level window's content in a pixmap of its own while
    // the server goes on painting the screen; any number of clients may ask for it, also beside
    // a compositing manager.
    xcb_composite_redirect_subwindows(m_connection->get(), m_connection->root(),
                                      XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    m_connection->sync();
    m_redirectedAt = std::chrono::steady_clock::now();
}

Image ScreenGrabber::grabDrawable(XID drawable, const PixelBox& box, int depth,
                                  std::uint32_t visual) {
    Image image;
    if (m_connection->hasSharedMemory() && !m_sharedMemoryFailed &&
        grabShared(drawable, box, depth, visual, image))
        return image;

    xcb_connection_t* connection = m_connection->get();
    xcb_generic_error_t* rawError = nullptr;
    XReply<xcb_get_image_reply_t> reply(xcb_get_image_reply(
        connection,
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable,
                      static_cast<std::int16_t>(box.x), static_cast<std::int16_t>(box.y),
                      static_cast<std::uint16_t>(box.width), static_cast<std::uint16_t>(box.height),
                      ~0u),
        &rawError));
    XReply<xcb_generic_error_t> error(rawError);
    if (!reply) {
        m_connection->checkAlive();
        if (error && (error->error_code == XCB_DRAWABLE || error->error_code == XCB_WINDOW))
            throw ScreenError(ScreenError::Kind::notFound, "the window is no longer on screen");
        throw ScreenError(ScreenError::Kind::failed, "the X server refused the picture");
    }
    const auto length = static_cast<std::size_t>(xcb_get_image_data_length(reply.get()));
    const std::size_t stride = length / static_cast<std::size_t>(box.height);
    return detail::imageFromZPixmap(xcb_get_image_data(reply.get()), stride, box.width, box.height,
                                    detail::PixelLayout::of(connection, depth, visual));
}

bool ScreenGrabber::grabShared(XID drawable, const PixelBox& box, int depth, std::uint32_t visual,
                               Image& image) {
    xcb_connection_t* connection = m_connection->get();
    const auto layout = detail::PixelLayout::of(connection, depth, visual);
    // ZPixmap rows are padded to 32 bits whatever the depth.
    const std::size_t stride =
        ((static_cast<std::size_t>(box.width) * static_cast<std::size_t>(layout.bitsPerPixel) +
          31) /
         32) *
        4;
    const std::size_t size = stride * static_cast<std::size_t>(box.height);
    // A segment that the last picture still holds is left to it; the picture frees it.
    if (!m_segment || m_segment->size < size || m_segment.use_count() > 1) {
        m_segment.reset();
        m_segment = attachSegment(m_connection, size);
        if (!m_segment) {
            // A remote server, or one that cannot see our memory: plain requests from now on.
            m_sharedMemoryFailed = true;
            return false;
        }
    }
    xcb_generic_error_t* rawError = nullptr;
    XReply<xcb_shm_get_image_reply_t> reply(xcb_shm_get_image_reply(
        connection,
        xcb_shm_get_image(connection, drawable, static_cast<std::int16_t>(box.x),
                          static_cast<std::int16_t>(box.y), static_cast<std::uint16_t>(box.width),
                          static_cast<std::uint16_t>(box.height), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP,
                          m_segment->segment, 0),
        &rawError));
    XReply<xcb_generic_error_t> error(rawError);
    if (!reply) {
        m_connection->checkAlive();
        if (error && (error->error_code == XCB_DRAWABLE || error->error_code == XCB_WINDOW))
            throw ScreenError(ScreenError::Kind::notFound, "the window is no longer on screen");
        return false; // let plain GetImage try, and report its answer
    }
    auto* const pixels = static_cast<std::uint8_t*>(m_segment->address);
#ifdef MADV_POPULATE_WRITE
    // The server has filled the pages; mapping them into this process in one call is much
    // cheaper than a fault per page on the first pass over a fresh segment. Only a hint.
    madvise(pixels, size, MADV_POPULATE_WRITE);
#endif
    // The picture stays in the segment, which it holds, rather than being copied out of it.
    if (auto over = detail::imageOverZPixmap(std::shared_ptr<std::uint8_t[]>(m_segment, pixels),
                                             stride, box.width, box.height, layout)) {
        image = std::move(*over);
        return true;
    }
    image = detail::imageFromZPixmap(pixels, stride, box.width, box.height, layout);
    return true;
}

namespace {

std::shared_ptr<ScreenGrabber::SharedSegment>
attachSegment(const std::shared_ptr<XConnection>& owner, std::size_t size) {
    xcb_connection_t* connection = owner->get();
    // Round up so that a slightly larger next picture reuses the segment.
    const std::size_t rounded = (size + (1u << 20) - 1) & ~std::size_t{(1u << 20) - 1};
    const int id = shmget(IPC_PRIVATE, rounded, IPC_CREAT | 0600);
    if (id < 0) return nullptr;
    void* address = shmat(id, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        return nullptr;
    }
    auto segment = std::make_shared<ScreenGrabber::SharedSegment>();
    segment->connection = owner;
    segment->segment = xcb_generate_id(connection);
    segment->address = address;
    segment->size = rounded;
    XReply<xcb_generic_error_t> error(
        xcb_request_check(connection, xcb_shm_attach_checked(connection, segment->segment,
                                                             static_cast<std::uint32_t>(id), 0)));
    // Marked for removal at once: the memory goes away with the last user, even after a crash.
    shmctl(id, IPC_RMID, nullptr);
    if (error) return nullptr;
    segment->attached = true;
    return segment;
}

} // namespace

} // namespace vorn::platform
