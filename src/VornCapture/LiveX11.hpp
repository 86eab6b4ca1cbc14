#pragma once

#include <memory>

namespace vorn {

namespace platform {
class XConnection;
}

// The process's one connection to the X display for the live capture parts, opened on first
// use. Throws platform::ScreenError (unavailable) when there is no X11 display; a later call
// tries again.
namespace LiveX11 {
std::shared_ptr<platform::XConnection> connection();
} // namespace LiveX11

} // namespace vorn
