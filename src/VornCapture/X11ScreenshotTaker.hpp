#pragma once

#include "VornCapture/ScreenshotTaking.hpp"

#include <memory>

namespace vorn {

namespace platform {
class XConnection;
class ScreenGrabber;
} // namespace platform

// Still pictures from the X server. A display filter that leaves nothing out is one picture of
// the screen; any other is composed like the screen itself: the root's background, then every
// window the filter keeps, bottom to top, from its own Composite pixmap, so windows left out
// show what lies under them. Windows nobody manages (menus, tooltips) belong to no application:
// a filter that excludes applications keeps them, one that includes some leaves them out.
// Pictures are taken on the calling thread and reported before the call returns, except a
// composed picture asked for while windows still repaint into the pixmaps the server has just
// begun to keep: that one is taken and reported on the shared pool once they have. Any thread.
class X11ScreenshotTaker final : public ScreenshotTaking {
public:
    // Null: a connection of its own, opened on first use.
    explicit X11ScreenshotTaker(std::shared_ptr<platform::XConnection> connection = {});
    ~X11ScreenshotTaker() override;

    void captureImage(const ContentFilter& filter, const StreamConfiguration& configuration,
                      Completion completion) override;
    bool supportsRectCapture() const override { return true; }
    void captureImageInRect(const ScreenRect& rect, Completion completion) override;
    WindowFilterGeometry windowFilterGeometry(const ShareableContent::Window& window) override;
    std::optional<std::string> displayColorSpaceName(std::uint32_t displayID) override;

private:
    // On any thread, also after this taker has gone.
    static platform::Image take(platform::XConnection& connection, platform::ScreenGrabber& grab,
                                const ContentFilter& filter,
                                const StreamConfiguration& configuration);
    std::shared_ptr<platform::ScreenGrabber> grabber();

    std::shared_ptr<platform::XConnection> m_connection;
    std::shared_ptr<platform::ScreenGrabber> m_grabber;
    std::mutex m_mutex; // guards the lazy opening of m_connection and m_grabber
};

} // namespace vorn
