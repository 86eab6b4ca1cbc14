#pragma once

#include "Platform/Screen/XConnection.hpp"

#include <cstdint>
#include <memory>

namespace vorn::platform {

// The pointer's position and the modifiers held, as the server reports them.
struct PointerState {
    int x = 0; // root pixels
    int y = 0;
    bool shift = false;
    bool control = false;
    bool alt = false;   // Mod1
    bool super = false; // Mod4
    bool capsLock = false;
};

// Synthetic keyboard and pointer events through XTest: they reach whichever window has the
// keyboard focus or lies under the pointer, as real input would. Safe from any thread.
class SyntheticInput {
public:
    // Throws ScreenError (unavailable) when the server lacks XTest.
    explicit SyntheticInput(std::shared_ptr<XConnection> connection);

    // One key transition; `keyCode` is an X key code (8...255). Throws ScreenError (badRequest)
    // for a code outside that range.
    void key(std::uint32_t keyCode, bool isDown);
    // One press and release of a pointer button: 4 and 5 turn the wheel up and down, 6 and 7
    // left and right.
    void click(std::uint8_t button);
    // Moves the pointer to a point of the root window.
    void movePointer(int x, int y);
    PointerState pointer();
    // Sends what is queued; the events are then on their way, in order.
    void flush();

private:
    std::shared_ptr<XConnection> m_connection;
};

} // namespace vorn::platform
