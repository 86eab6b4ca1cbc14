#include "Platform/Screen/XkbLayout.hpp"

#include "Platform/Screen/Detail/XReply.hpp"

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

namespace vorn::platform {

XkbLayout::XkbLayout(xkb_keymap* keymap, std::uint32_t group) : m_keymap(keymap), m_group(group) {}

XkbLayout::~XkbLayout() { xkb_keymap_unref(m_keymap); }

std::shared_ptr<const XkbLayout> XkbLayout::read(XConnection& connection) {
    xcb_connection_t* c = connection.get();
    if (xkb_x11_setup_xkb_extension(c, XKB_X11_MIN_MAJOR_XKB_VERSION,
                                    XKB_X11_MIN_MINOR_XKB_VERSION,
                                    XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr,
                                    nullptr, nullptr) == 0)
        return nullptr;
    const std::int32_t device = xkb_x11_get_core_keyboard_device_id(c);
    if (device < 0) return nullptr;
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_DEFAULT_INCLUDES);
    if (context == nullptr) return nullptr;
    xkb_keymap* keymap =
        xkb_x11_keymap_new_from_device(context, c, device, XKB_KEYMAP_COMPILE_NO_FLAGS);
    std::uint32_t group = 0;
    if (keymap != nullptr)
        if (xkb_state* state = xkb_x11_state_new_from_device(keymap, c, device)) {
            group = xkb_state_serialize_layout(state, XKB_STATE_LAYOUT_EFFECTIVE);
            xkb_state_unref(state);
        }
    xkb_context_unref(context);
    if (keymap == nullptr) return nullptr;
    return std::shared_ptr<const XkbLayout>(new XkbLayout(keymap, group));
}

std::shared_ptr<const XkbLayout> XkbLayout::fromNames(const std::string& layout,
                                                     const std::string& variant) {
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
    if (context == nullptr) return nullptr;
    const xkb_rule_names names{.rules = "evdev",
                               .model = "pc105",
                               .layout = layout.c_str(),
                               .variant = variant.c_str(),
                               .options = ""};
    xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    xkb_context_unref(context);
    if (keymap == nullptr) return nullptr;
    return std::shared_ptr<const XkbLayout>(new XkbLayout(keymap, 0));
}

std::optional<std::string> XkbLayout::character(std::uint32_t keyCode, bool control) const {
    if (!xkb_keycode_is_legal_x11(keyCode) || keyCode < xkb_keymap_min_keycode(m_keymap) ||
        keyCode > xkb_keymap_max_keycode(m_keymap))
        return std::nullopt;
    xkb_state* state = xkb_state_new(m_keymap);
    if (state == nullptr) return std::nullopt;
    const xkb_mod_index_t controlIndex = xkb_keymap_mod_get_index(m_keymap, XKB_MOD_NAME_CTRL);
    const xkb_mod_mask_t mods =
        (control && controlIndex != XKB_MOD_INVALID) ? (1u << controlIndex) : 0;
    xkb_state_update_mask(state, mods, 0, 0, 0, 0, m_group);
    const xkb_keysym_t symbol = xkb_state_key_get_one_sym(state, keyCode);
    xkb_state_unref(state);
    if (symbol == XKB_KEY_NoSymbol) return std::nullopt;
    // Dead keys and function keys have no text; the symbol's own text skips the control
    // transformation that would turn Control+C into U+0003.
    char buffer[16] = {};
    const int length = xkb_keysym_to_utf8(symbol, buffer, sizeof buffer);
    if (length <= 1) return std::nullopt; // the count includes the terminating zero
    return std::string(buffer, static_cast<std::size_t>(length - 1));
}

} // namespace vorn::platform
