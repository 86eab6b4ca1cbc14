#pragma once

#include <stdexcept>
#include <string>

namespace vorn::platform {

// A failure of the X11 screen layer. The capture module maps the kind to its own error codes;
// the message is written for people and names what was asked for.
class ScreenError : public std::runtime_error {
public:
    enum class Kind {
        unavailable, // no X11 display to talk to (unset DISPLAY, a Wayland-only session, refused)
        notFound,    // the window or display asked for does not exist (any more)
        badRequest,  // the request itself cannot be met (an empty or off-screen area)
        failed,      // the server refused or broke off an operation that should have worked
    };

    ScreenError(Kind kind, const std::string& message)
        : std::runtime_error(message), m_kind(kind) {}

    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

} // namespace vorn::platform
