#include "VornCapture/X11ScreenshotTaker.hpp"

#include "Platform/Concurrency/WorkPool.hpp"
#include "Platform/Screen/CursorImage.hpp"
#include "Platform/Screen/ScreenGrabber.hpp"
#include "Platform/Screen/XConnection.hpp"
#include "VornCapture/CaptureLayerErrors.hpp"
#include "VornCapture/LiveX11.hpp"
#include "VornCapture/X11CaptureSupport.hpp"

#include <asio/steady_timer.hpp>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <exception>
#include <map>

namespace vorn {
namespace {

using platform::Image;
using platform::PixelBox;

// Draws `source` with its top-left corner at (x, y) of `target`, premultiplied source over.
void drawOver(Image& target, const Image& source, int x, int y) {
    const PixelBox whole{0, 0, target.width(), target.height()};
    const auto area = whole.intersection({x, y, source.width(), source.height()});
    if (!area) return;
    for (int row = area->y; row < area->y + area->height; ++row) {
        auto* out = reinterpret_cast<std::uint32_t*>(target.mutableRow(row)) + area->x;
        const auto* in =
            reinterpret_cast<const std::uint32_t*>(source.row(row - y)) + (area->x - x);
        for (int i = 0; i < area->width; ++i) {
            const std::uint32_t s = in[i];
            const std::uint32_t alpha = s >> 24;
            if (alpha == 255) {
                out[i] = s;
            } else if (alpha != 0) {
                const std::uint32_t d = out[i];
                std::uint32_t result = 0;
                for (int shift = 0; shift < 32; shift += 8) {
                    const std::uint32_t dc = (d >> shift) & 0xff;
                    const std::uint32_t sc = (s >> shift) & 0xff;
                    result |= std::min<std::uint32_t>(255, sc + (dc * (255 - alpha) + 127) / 255)
                              << shift;
                }
                out[i] = result;
            }
        }
    }
}

// Opaque like the screen it stands for; every pixel is written, so no zero fill first.
Image blackCanvas(int width, int height) {
    Image canvas = Image::forOverwrite(width, height, platform::PixelFormat::rgb24);
    for (int row = 0; row < height; ++row) {
        auto* out = reinterpret_cast<std::uint32_t*>(canvas.mutableRow(row));
        std::fill(out, out + width, 0xff000000u);
    }
    return canvas;
}

bool keeps(const ContentFilter& filter, const platform::XWindowRecord* record) {
    using Kind = ContentFilter::Kind;
    const auto pid = record && record->processID ? std::optional(*record->processID) : std::nullopt;
    switch (filter.kind) {
    case Kind::displayExcludingApplications:
        return !(pid && filter.processIDs.contains(*pid) && !filter.windowIDs.contains(record->id));
    case Kind::displayIncludingWindows:
        return record && filter.windowIDs.contains(record->id);
    case Kind::displayIncludingApplications:
        return pid && filter.processIDs.contains(*pid) && !filter.windowIDs.contains(record->id);
    case Kind::desktopIndependentWindow:
        return record && record->id == filter.windowID;
    }
    return false;
}

bool leavesNothingOut(const ContentFilter& filter) {
    return filter.kind == ContentFilter::Kind::displayExcludingApplications &&
           filter.processIDs.empty();
}

} // namespace

X11ScreenshotTaker::X11ScreenshotTaker(std::shared_ptr<platform::XConnection> connection)
    : m_connection(std::move(connection)) {}

X11ScreenshotTaker::~X11ScreenshotTaker() = default;

std::shared_ptr<platform::ScreenGrabber> X11ScreenshotTaker::grabber() {
    std::lock_guard lock(m_mutex);
    if (!m_grabber) {
        // A connection of its own: its picture requests never queue behind other work.
        if (!m_connection) m_connection = platform::XConnection::open();
        m_grabber = std::make_shared<platform::ScreenGrabber>(m_connection);
    }
    return m_grabber;
}

void X11ScreenshotTaker::captureImage(const ContentFilter& filter,
                                      const StreamConfiguration& configuration,
                                      Completion completion) {
    std::shared_ptr<platform::ScreenGrabber> grab;
    std::chrono::steady_clock::duration settle{};
    try {
        grab = grabber();
        // Only a picture composed of windows reads their pixmaps.
        if (!leavesNothingOut(filter)) settle = grab->windowPicturesSettleIn();
    } catch (...) {
        completion(std::nullopt, CaptureLayerErrors::mapped(std::current_exception()));
        return;
    }
    auto finish = [connection = m_connection, grab, filter, configuration,
                   completion = std::move(completion)] {
        std::optional<Image> image;
        std::exception_ptr failure;
        try {
            image = take(*connection, *grab, filter, configuration);
        } catch (...) {
            failure = CaptureLayerErrors::mapped(std::current_exception());
        }
        completion(std::move(image), failure);
    };
    if (settle <= std::chrono::steady_clock::duration::zero()) return finish();
    // The windows are still repainting into the pixmaps the server has just begun to keep: the
    // picture waits for them on a timer, not on this thread.
    auto timer =
        std::make_shared<asio::steady_timer>(platform::WorkPool::shared().executor(), settle);
    timer->async_wait([timer, finish = std::move(finish)](const std::error_code&) { finish(); });
}

Image X11ScreenshotTaker::take(platform::XConnection& connection, platform::ScreenGrabber& grab,
                               const ContentFilter& filter,
                               const StreamConfiguration& configuration) {
    const auto monitors = platform::listMonitors(connection);
    const auto geometry = X11ScreenGeometry::of(monitors, platform::screenScale(connection));

    if (filter.kind == ContentFilter::Kind::desktopIndependentWindow) {
        const auto record = platform::describeWindow(connection, filter.windowID);
        if (!record || !record->isViewable) throw VornError::windowNotFound(filter.windowID);
        auto picture =
            CaptureLayerErrors::unlessGone([&] { return grab.grabWindow(record->frame); });
        if (!picture) throw VornError::windowNotFound(filter.windowID); // closed meanwhile
        return std::move(*picture);
    }

    const auto monitor =
        std::find_if(monitors.begin(), monitors.end(),
                     [&](const platform::XMonitor& m) { return m.id == filter.displayID; });
    if (monitor == monitors.end()) throw VornError::displayNotFound(filter.displayID);
    PixelBox box = monitor->box;
    if (configuration.sourceRect) {
        const auto display = geometry.points(monitor->box);
        box = geometry.pixels({display.x + configuration.sourceRect->x,
                               display.y + configuration.sourceRect->y,
                               configuration.sourceRect->width, configuration.sourceRect->height});
    }
    if (configuration.size && configuration.size->width > 0 && configuration.size->height > 0) {
        box.width = static_cast<int>(configuration.size->width);
        box.height = static_cast<int>(configuration.size->height);
    }
    if (box.isEmpty()) throw VornError::invalidArgument("The area to capture is empty.");

    const auto onScreen = box.intersection(connection.rootBox());
    Image canvas;
    if (leavesNothingOut(filter) && onScreen == box) {
        canvas = grab.grabScreen(box);
    } else {
        canvas = blackCanvas(box.width, box.height);
        if (onScreen) {
            if (auto background = grab.grabRootBackground(*onScreen))
                drawOver(canvas, *background, onScreen->x - box.x, onScreen->y - box.y);
            std::map<platform::XID, platform::XWindowRecord> byFrame;
            for (auto& record : platform::listWindows(connection)) byFrame[record.frame] = record;
            for (const auto& stacked : platform::listStackedWindows(connection)) {
                if (!stacked.box.intersection(box)) continue;
                const auto found = byFrame.find(stacked.id);
                if (!keeps(filter, found != byFrame.end() ? &found->second : nullptr)) continue;
                if (found != byFrame.end() && found->second.isHidden) continue;
                // A window that closed while the picture was composed is simply gone.
                if (const auto picture =
                        CaptureLayerErrors::unlessGone([&] { return grab.grabWindow(stacked.id); }))
                    drawOver(canvas, *picture, stacked.box.x - box.x, stacked.box.y - box.y);
            }
        }
    }
    if (configuration.showsCursor)
        if (const auto cursor = platform::currentCursorImage(connection))
            drawOver(canvas, cursor->image, cursor->x - cursor->hotspotX - box.x,
                     cursor->y - cursor->hotspotY - box.y);
    return canvas;
}

void X11ScreenshotTaker::captureImageInRect(const ScreenRect& rect, Completion completion) {
    std::optional<Image> image;
    std::exception_ptr failure;
    try {
        auto& grab = *grabber();
        const auto monitors = platform::listMonitors(*m_connection);
        const auto geometry = X11ScreenGeometry::of(monitors, platform::screenScale(*m_connection));
        const auto box = geometry.pixels(rect);
        const auto onScreen = box.intersection(m_connection->rootBox());
        if (onScreen == box) {
            image = grab.grabScreen(box);
        } else {
            // Past the screen's edge there is nothing: that part stays black.
            Image canvas = blackCanvas(std::max(1, box.width), std::max(1, box.height));
            if (onScreen)
                drawOver(canvas, grab.grabScreen(*onScreen), onScreen->x - box.x,
                         onScreen->y - box.y);
            image = std::move(canvas);
        }
    } catch (...) {
        failure = CaptureLayerErrors::mapped(std::current_exception());
    }
    completion(std::move(image), failure);
}

WindowFilterGeometry
X11ScreenshotTaker::windowFilterGeometry(const ShareableContent::Window& window) {
    // X11 windows have no shadow: the content is the frame itself.
    WindowFilterGeometry geometry;
    geometry.pointPixelScale = CaptureLayerErrors::valueOr(0.0, [&] {
        (void)grabber();
        return platform::screenScale(*m_connection);
    });
    geometry.contentRect = window.frame;
    return geometry;
}

std::optional<std::string> X11ScreenshotTaker::displayColorSpaceName(std::uint32_t) {
    // The X server tags no colour space on its outputs: pictures are taken as sRGB.
    return std::nullopt;
}

} // namespace vorn
