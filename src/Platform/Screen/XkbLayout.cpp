#include "Platform/Screen/XkbLayout.hpp"

#include "Platform/Screen/Detail/XReply.hpp"

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon.h>

#include <string>
#include <vector>

namespace vorn::platform {

XkbLayout::XkbLayout(xkb_keymap* keymap, std::uint32_t group) : m_keymap(keymap), m_group(group) {}

XkbLayout::~XkbLayout() { xkb_keymap_unref(m_keymap); }

std::shared_ptr<const XkbLayout> XkbLayout::read(XConnection& connection) {
    // The server publishes the names its keymap was compiled from; compiling the same names
    // here gives the same key codes without copying the whole keymap over the wire (and
    // without libxkbcommon-x11, whose keymap reader reads past the server's atom names).
    xcb_connection_t* c = connection.get();
    const XID namesAtom = connection.atom("_XKB_RULES_NAMES");
    if (namesAtom == XCB_ATOM_NONE) return nullptr;
    detail::XReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, connection.root(), namesAtom, XCB_ATOM_STRING, 0, 1024),
        nullptr));
    if (!reply || reply->format != 8) return nullptr;
    const auto* data = static_cast<const char*>(xcb_get_property_value(reply.get()));
    const std::string all(data,
                          static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
    // rules, model, layout, variant, options: each ended by a zero byte.
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (start <= all.size() && fields.size() < 5) {
        const auto end = all.find('\0', start);
        fields.push_back(
            all.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    fields.resize(5);
    if (fields[2].empty()) return nullptr;
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
    if (context == nullptr) return nullptr;
    const xkb_rule_names names{.rules = fields[0].empty() ? "evdev" : fields[0].c_str(),
                               .model = fields[1].c_str(),
                               .layout = fields[2].c_str(),
                               .variant = fields[3].c_str(),
                               .options = fields[4].c_str()};
    xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    xkb_context_unref(context);
    if (keymap == nullptr) return nullptr;
    return std::shared_ptr<const XkbLayout>(new XkbLayout(keymap, 0));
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
