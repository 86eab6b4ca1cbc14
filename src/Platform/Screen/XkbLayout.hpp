#pragma once

#include "Platform/Screen/XConnection.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

struct xkb_keymap;

namespace vorn::platform {

// One keyboard layout: the server's keymap and the layout (XKB group) in use when it was read.
// Immutable once made; share it between threads freely.
class XkbLayout {
public:
    // The keyboard layout the X server uses now, compiled from the rule names it publishes
    // (_XKB_RULES_NAMES), its first layout in use; none when the server publishes none.
    static std::shared_ptr<const XkbLayout> read(XConnection& connection);
    // A layout compiled from XKB names ("us", "de" with variant "nodeadkeys"), the first of a
    // comma-separated list being in use; none when the system's XKB data lacks it.
    static std::shared_ptr<const XkbLayout> fromNames(const std::string& layout,
                                                      const std::string& variant = {});

    ~XkbLayout();
    XkbLayout(const XkbLayout&) = delete;
    XkbLayout& operator=(const XkbLayout&) = delete;

    // The text a key types in this layout, with Control held or not, or none (no symbol, a
    // dead key, a key that types nothing). `keyCode` is an X key code. With Control, the
    // symbol is the one the Control level gives, as text, not the control character.
    std::optional<std::string> character(std::uint32_t keyCode, bool control) const;

    std::uint32_t group() const { return m_group; }

private:
    XkbLayout(xkb_keymap* keymap, std::uint32_t group);

    xkb_keymap* m_keymap;
    std::uint32_t m_group;
};

} // namespace vorn::platform
