#pragma once

#include "VornCapture/KeystrokePosting.hpp"

#include <cstdint>
#include <memory>

namespace vorn {

namespace platform {
class XkbLayout;
}

// The keyboard layout in use: the X server's XKB keymap with its active layout group. Immutable
// once made; share it between threads.
class TISKeyboardLayout final : public KeyboardLayoutProviding {
public:
    TISKeyboardLayout(std::shared_ptr<const platform::XkbLayout> layoutData,
                      std::uint32_t keyboardType);

    // The layout in use, read once and cached; any thread. Without a display, the empty
    // layout, for which the search falls back to the US key codes.
    static std::shared_ptr<const TISKeyboardLayout> current();
    // Reads the layout ahead of need.
    static void warm();
    // Reads the layout again (after the user switched layouts); the previous object stays
    // valid for whoever holds it.
    static void refresh();
    // No data: every lookup gives nothing.
    static const TISKeyboardLayout& empty();

    // The text the key (an evdev key code) types, Command meaning Control; nothing for a dead
    // key or a key without text.
    std::optional<std::string> character(std::uint16_t keyCode, bool command) const override;

    const std::shared_ptr<const platform::XkbLayout>& layoutData() const { return m_layoutData; }
    std::uint32_t keyboardType() const { return m_keyboardType; } // the XKB group

private:
    std::shared_ptr<const platform::XkbLayout> m_layoutData;
    std::uint32_t m_keyboardType;
};

} // namespace vorn
